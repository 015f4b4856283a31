/*
 * Saves a copy of the open pattern onto the first removable drive. SaveToRemovableDrive first
 * checks that a document is open and that a drive was found. It then proposes a name through
 * ProposedRemovableName and asks for the file name, adding the .hly extension when it is missing.
 * It asks before replacing an existing file, writes through WritePatternFile, and clears the
 * modified flag only after that write succeeds. RemovableDriveRoots only forwards to
 * RemovableVolumes::Roots.
 */
#include "RemovableDrive.h"

#include "DocumentPrompts.h"
#include "PaintMessages.h"
#include "PatternDocument.h"
#include "PatternFile.h"
#include "RemovableVolumes.h"
#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QStringList RemovableDriveRoots(const QString& sysBlock) { return RemovableVolumes::Roots(sysBlock); }

// Both slash kinds count as separators, and everything from the last dot is cut. For example,
// "C:\pats\sock.hly" on root "/media/usb" gives AppPaths::join("/media/usb", "sock").
QString ProposedRemovableName(const QString& currentFileName, const QString& driveRoot)
{
    if (currentFileName.isEmpty())
        return driveRoot;
    QString name = currentFileName;
    const int cut = int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    if (cut >= 0)
        name = name.mid(cut + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // dot > 0 keeps a name that starts with its only dot, such as ".hly", whole rather than
    // emptying it. A name with no dot is kept as it is.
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
    if (!QFileInfo(name).fileName().toLower().contains(QLatin1String(".hly")))
        name += QStringLiteral(".hly");
    if (QFileInfo::exists(name)) {
        const QString text = QDir::toNativeSeparators(name) + PaintText(PaintMsg::AlreadyExistReplace, en);
        if (prompts.ask(caption, text, Prompts::Buttons::YesNo, Prompts::Icon::Warning) != Prompts::Answer::Yes)
            return false;
    }
    if (!WritePatternFile(doc, name, prompts))
        return false;
    // A cancel, a refusal or a failed write returns earlier, leaving the modified flag as it was.
    doc.SetModified(false);
    prompts.message(caption, PaintText(PaintMsg::CopiedToRemovable, en), Prompts::Icon::Information);
    return true;
}
