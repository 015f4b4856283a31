#include "SaveChecks.h"

#include "AppPaths.h"
#include "DocumentPrompts.h"
#include "PaintMessages.h"
#include "PatternFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

bool CheckLegalColors(PatternDocument& doc)
{
    if (doc.EditLayer == LayerMainShuttle)
        return true;
    std::array<bool, 256> legal{};
    for (int i = 0; i <= 32; ++i)
        legal[size_t(i)] = true;
    legal[64] = legal[128] = true;
    const int w = std::min(doc.PatternWidth, doc.Canvas.width());
    const int h = std::min(doc.PatternHeight, doc.Canvas.height());
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = doc.CanvasLine(y);
        for (int x = 0; x < w; ++x)
            if (!legal[line[x]]) {
                doc.LegalityPassed = false;
                return false;
            }
    }
    doc.LegalityPassed = true;
    return true;
}

RowCheckResult CheckRows(const PatternData& data)
{
    const int w = data.PatternWidth;
    const int index1F = data.Index1F, tuck = data.IndexTuck;
    std::vector<uint8_t> sameFeederNear(size_t(std::max(w, 0)));
    for (int y = 0; y < int(data.StitchPlane.size()); ++y) {
        const PlaneRow& rowv = data.StitchPlane[size_t(y)];
        const int n = std::min<int>(w, int(rowv.size()));
        const uint8_t* row = rowv.data();
        // Rightmost needle with a 1C colour code (kind 2 looks to the right).
        int last1C = -1;
        for (int x = n - 1; x >= 0; --x)
            if ((row[x] & 31) <= 2) {
                last1C = x;
                break;
            }
        // Kind 1 candidates, right to left: nearest position of each feeder shade.
        int nearest[18];
        std::fill(std::begin(nearest), std::end(nearest), INT32_MAX);
        for (int x = n - 1; x >= 0; --x) {
            const uint8_t b = row[x];
            bool hit = false;
            if (b < index1F) {
                const int g = b / 3;
                for (int v = 3 * g; v < 3 * g + 3 && v < 18; ++v)
                    if (v != b && nearest[v] != INT32_MAX && nearest[v] - x <= 20)
                        hit = true;
            }
            sameFeederNear[size_t(x)] = hit;
            if (b < 18)
                nearest[b] = x;
        }
        for (int x = 0; x < n; ++x) {
            const uint8_t b = row[x];
            if ((b & 128) && last1C > x)
                return {y, 2};
            if ((b & 64) && (b & 31) == tuck)
                return {y, 3};
            if (sameFeederNear[size_t(x)])
                return {y, 1};
        }
    }
    return {};
}

QStringList RemovableDriveRoots(const QString& sysBlock)
{
    QStringList devices;
    const QDir dir(sysBlock);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        QFile f(dir.filePath(name) + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1")
            devices << name;
    }
    if (devices.isEmpty())
        return {};
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        const QString dev = QFileInfo(QString::fromLocal8Bit(v.device())).fileName();
        for (const QString& d : devices) {
            if (!dev.startsWith(d))
                continue;
            // sdb, sdb1, mmcblk0p1: the rest is a partition number.
            QString rest = dev.mid(d.size());
            if (rest.startsWith(QLatin1Char('p')))
                rest.remove(0, 1);
            bool digits = true;
            for (QChar c : rest)
                digits = digits && c.isDigit();
            if (digits) {
                roots << v.rootPath();
                break;
            }
        }
    }
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

QString ProposedRemovableName(const QString& currentFileName, const QString& driveRoot)
{
    if (currentFileName.isEmpty())
        return driveRoot;
    QString name = currentFileName;
    const int cut = int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    if (cut >= 0)
        name = name.mid(cut + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot > 0)
        name.truncate(dot);
    return AppPaths::join(driveRoot, name);
}

bool SaveToRemovableDrive(PatternDocument& doc, DocumentPrompts& prompts, const QStringList& drives)
{
    const bool en = doc.EnglishInterface;
    const QString caption = PaintText(PaintMsg::CaptionInformation, en);
    if (!doc.DocumentOpen) {
        prompts.message(caption, PaintText(PaintMsg::OpenOrCreateFirst, en));
        return false;
    }
    if (drives.isEmpty()) {
        prompts.message(caption, PaintText(PaintMsg::NoRemovableDrive, en), Prompts::Icon::Error);
        return false;
    }
    const QString root = drives.first();
    const QString start = ProposedRemovableName(doc.CurrentFileName, root);
    QString name = prompts.saveFileName(QStringLiteral("保存到U盘"), QStringLiteral("Hly File (*.hly)"), start);
    if (name.isEmpty())
        return false;
    // The extension first, so the question is asked about the file that would be replaced.
    if (!name.toLower().contains(QLatin1String(".hly")))
        name += QStringLiteral(".hly");
    if (QFileInfo::exists(name)) {
        const QString text = QDir::toNativeSeparators(name) + PaintText(PaintMsg::AlreadyExistReplace, en);
        if (prompts.ask(caption, text, Prompts::Buttons::YesNo, Prompts::Icon::Warning) != Prompts::Answer::Yes)
            return false;
    }
    if (!WritePatternFile(doc, name, prompts))
        return false;
    doc.DocumentModified = false;
    prompts.message(caption, PaintText(PaintMsg::CopiedToRemovable, en), Prompts::Icon::Information);
    return true;
}
