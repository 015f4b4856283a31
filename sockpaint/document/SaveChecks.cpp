#include "SaveChecks.h"

#include "common/AppPaths.h"
#include "DocumentPrompts.h"
#include "LayerKernels.h"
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
    const int w = std::min(doc.PatternWidth, doc.Canvas.width());
    const int h = std::min(doc.PatternHeight, doc.Canvas.height());
    for (int y = 0; y < h; ++y) {
        if (layerkernels::FirstIllegal(doc.CanvasLine(y), w) >= 0) {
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
    for (int y = 0; y < int(data.StitchPlane.size()); ++y) {
        const PlaneRow& rowv = data.StitchPlane[size_t(y)];
        const int n = std::min<int>(w, int(rowv.size()));
        const uint8_t* row = rowv.data();
        // Kind 1, right to left: the leftmost shade with another shade of the
        // same feeder among the next 20 needles.
        int first1 = INT32_MAX;
        int nearest[18];
        std::fill(std::begin(nearest), std::end(nearest), INT32_MAX / 2);
        int last1C = -1;   // rightmost needle with a 1C colour code (kind 2 looks right)
        for (int x = n - 1; x >= 0; --x) {
            const uint8_t b = row[x];
            if ((b & 31) <= 2 && last1C < 0)
                last1C = x;
            if (b >= 18)
                continue;
            if (b < index1F) {
                const int g = 3 * (b / 3);
                const int limit = x + 20;
                if ((g != b && nearest[g] <= limit) || (g + 1 != b && nearest[g + 1] <= limit)
                    || (g + 2 != b && nearest[g + 2] <= limit))
                    first1 = x;
            }
            nearest[b] = x;
        }
        // Kinds 2 and 3, left to right, as far as the first kind-1 needle
        // (at the same needle they are tested first).
        const int end = std::min(n - 1, first1);
        for (int x = 0; x <= end; ++x) {
            const uint8_t b = row[x];
            if ((b & 128) && last1C > x)
                return {y, 2};
            if ((b & 64) && (b & 31) == tuck)
                return {y, 3};
        }
        if (first1 != INT32_MAX)
            return {y, 1};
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
