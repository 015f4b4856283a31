/*
 * Runs the chain editor's file commands over a ChainProgram it does not own, talking to the user
 * only through Prompts and taking texts from ChainMessages. Dialog answers become paths and
 * formats, with filterIndex turning the selected filter into its 1-based position. ChainFile and
 * ActionFile then do the reading and writing. After each successful open or chain save, the path
 * becomes fileName and rememberDisk stamps it twice: m_disk for askIfChangedOnDisk before a Save,
 * and m_noticed for noticeDiskChange when the window is active again. The program's SavedFlag is
 * set after a chain write and cleared when a file opens short or changes on disk.
 */
#include "ChainCommands.h"

#include "ActionFile.h"
#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/Prompts.h"

#include <QFileInfo>

namespace {
// 1-based index of `selected` among the ";;"-separated filters; 1 when unknown.
int filterIndex(const QString& filters, const QString& selected)
{
    // For example, filters "A;;B;;C" with "B" selected give 2, and an empty or unmatched selection
    // gives 1.
    const QStringList list = filters.split(QStringLiteral(";;"));
    const int i = int(list.indexOf(selected));
    return i < 0 ? 1 : i + 1;
}
}

ChainCommands::ChainCommands(ChainProgram& program, Prompts& prompts, bool englishUi, const ChainFileSettings& settings)
    : chainFolder(AppPaths::join(AppPaths::appPath(), QStringLiteral("CAT7")))
    , actionFolder(AppPaths::join(AppPaths::appPath(), QStringLiteral("DZF")))
    , m_program(program)
    , m_prompts(prompts)
    , m_messages(englishUi)
    , m_settings(settings)
{
}

QString ChainCommands::openFilter()
{
    // Both chain filters are built with the language flag false, so they do not follow englishUi;
    // the format is chosen by the filter's position, not by its text.
    return ChainMessages::text(ChainText::ChainFileFilterOpen, false);
}

QString ChainCommands::saveFilter()
{
    return ChainMessages::text(ChainText::ChainFileFilterSave, false);
}

QString ChainCommands::actionFilter() const
{
    return m_messages.text(ChainText::ActionFileFilter);
}

void ChainCommands::failed(const QString& text)
{
    m_prompts.message(m_messages.text(ChainText::Caption), text, Prompts::Icon::Warning);
}

bool ChainCommands::validate()
{
    // On failure the message is shown without an icon, unlike the warnings from failed().
    const ChainValidation v = m_program.validateAndSelect();
    if (v.ok())
        return true;
    m_prompts.message(m_messages.text(ChainText::Caption), v.message(m_messages.englishUi()), Prompts::Icon::None);
    return false;
}

bool ChainCommands::sameFile(const QString& a, const QString& b)
{
    // Canonical paths, which resolve links, are compared only when both files exist. Otherwise the
    // absolute paths are compared as text, so a target not yet written never matches an existing
    // file.
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool ChainCommands::confirmOverwrite(const QString& path)
{
    // A path that does not exist needs no question.
    if (!FileNames::exists(path))
        return true;
    return m_prompts.ask(m_messages.text(ChainText::Caption), m_messages.overwriteQuestion(path),
                         Prompts::Buttons::YesNo)
        == Prompts::Answer::Yes;
}

ChainCommands::Result ChainCommands::open()
{
    QString selected;
    const QString path = m_prompts.openFileName(QString(), openFilter(), chainFolder, &selected);
    if (path.isEmpty())
        return Result::Cancelled;
    // The selected filter is mapped back to a format through its position in the open filter list.
    return openFile(path, ChainFile::formatForFilter(filterIndex(openFilter(), selected)));
}

ChainCommands::Result ChainCommands::openFile(const QString& path, ChainFormat format)
{
    QString error;
    int stepsRead = 0;
    // On failure, fileName and both stamps stay as they were, so the window still belongs to its
    // previous file.
    if (!ChainFile::read(path, format, m_program, &error, m_settings, m_messages.englishUi(), &stepsRead)) {
        failed(error);
        return Result::Failed;
    }
    fileName = path;
    rememberDisk(path);
    // For example, if 7 steps are read while StepCount is 10, then `empty` is 3, and answering Yes
    // sets StepCount to 7.
    if (stepsRead < m_program.StepCount) {
        // What the file holds is shown; whether to save it is the user's call.
        m_program.SavedFlag = false;
        m_prompts.message(m_messages.text(ChainText::Caption),
                          m_messages.text(ChainText::FileEndsEarly).arg(path, QString::number(stepsRead), QString::number(m_program.StepCount)),
                          Prompts::Icon::Warning);
        // The missing steps are empty and would stop every save; rather
        // than deleting them one by one the user may drop them all at once.
        const int empty = m_program.StepCount - stepsRead;
        if (m_prompts.ask(m_messages.text(ChainText::Caption), m_messages.text(ChainText::DropEmptySteps).arg(empty),
                          Prompts::Buttons::YesNo)
            == Prompts::Answer::Yes)
            m_program.StepCount = stepsRead;
    }
    return Result::Done;
}

ChainCommands::Result ChainCommands::writeAs(const QString& path, ChainWriteKind kind, ChainText doneMessage)
{
    QString error;
    if (!ChainFile::write(path, m_program, kind, &error, m_settings, m_messages.englishUi())) {
        failed(error);
        return Result::Failed;
    }
    fileName = path;
    rememberDisk(path);
    // The program is marked saved only after the write succeeded.
    m_program.SavedFlag = true;
    m_prompts.message(m_messages.text(ChainText::Caption), m_messages.text(doneMessage));
    return Result::Done;
}

ChainCommands::Result ChainCommands::save()
{
    if (!validate())
        return Result::Failed;
    QString target;
    if (fileName.isEmpty()) {
        const QString chosen = m_prompts.saveFileName(QString(), saveFilter(), chainFolder);
        if (chosen.isEmpty())
            return Result::Cancelled;
        // Save passes false and Save As with filter 1 passes true to completeCa7Name, so the two
        // can complete a name differently.
        target = ChainFile::completeCa7Name(chosen, false);
        if (!confirmOverwrite(target))
            return Result::Cancelled;
    } else {
        // An opened .Cat file is never written over: Save goes to X.CA7 beside
        // it. A file of that name that this window did not open or write is
        // someone else's work: it is replaced only when the user says so.
        target = ChainFile::saveTarget(fileName);
        if (!sameFile(target, fileName)) {
            if (!confirmOverwrite(target))
                return Result::Cancelled;
        } else {
            // The file this window knows: another window or program may have
            // written it since.
            const DiskChoice choice = askIfChangedOnDisk(target);
            // Answering No to the changed-on-disk question turns this Save into a full Save As
            // with its own validation and dialog.
            if (choice == DiskChoice::SaveAs)
                return saveAs();
            if (choice == DiskChoice::Cancel)
                return Result::Cancelled;
        }
    }
    // Every Save path ends in a Ca7Save write, whichever branch chose the target.
    return writeAs(target, ChainWriteKind::Ca7Save, ChainText::Saved);
}

ChainCommands::Result ChainCommands::saveAs()
{
    if (!validate())
        return Result::Failed;
    QString selected;
    const QString chosen = m_prompts.saveFileName(QString(), saveFilter(), chainFolder, &selected);
    if (chosen.isEmpty())
        return Result::Cancelled;
    return saveAsFile(chosen, filterIndex(saveFilter(), selected));
}

ChainCommands::Result ChainCommands::saveAsFile(const QString& chosen, int filter)
{
    // Filter 2 writes a 7F-CAT file. Any other index, including the 1 that filterIndex gives for
    // an unknown selection, writes CA7 as Save As.
    const bool cat = filter == 2;
    const QString target = cat ? ChainFile::complete7FName(chosen) : ChainFile::completeCa7Name(chosen, true);
    if (!confirmOverwrite(target))
        return Result::Cancelled;
    return writeAs(target, cat ? ChainWriteKind::Cat7F : ChainWriteKind::Ca7SaveAs, ChainText::SavedAs);
}

ChainCommands::Result ChainCommands::exportAction(int index)
{
    // The action number is checked before any dialog opens.
    if (index < 0 || index >= chain::ActionCount) {
        failed(m_messages.text(ChainText::BadActionNumber));
        return Result::Failed;
    }
    const QString chosen = m_prompts.saveFileName(QString(), actionFilter(), actionFolder);
    if (chosen.isEmpty())
        return Result::Cancelled;
    const QString target = ActionFile::completeName(chosen);
    if (!confirmOverwrite(target))
        return Result::Cancelled;
    QString error;
    // Exporting an action leaves fileName, the stamps and SavedFlag unchanged.
    if (!ActionFile::write(target, m_program, index, &error, m_messages.englishUi())) {
        failed(error);
        return Result::Failed;
    }
    m_prompts.message(m_messages.text(ChainText::Caption), m_messages.text(ChainText::ActionExported));
    return Result::Done;
}

ChainCommands::Result ChainCommands::importAction(int index)
{
    if (index < 0 || index >= chain::ActionCount) {
        failed(m_messages.text(ChainText::BadActionNumber));
        return Result::Failed;
    }
    // The import dialog gets no start folder, unlike export, which starts in actionFolder.
    const QString path = m_prompts.openFileName(QString(), actionFilter(), QString());
    if (path.isEmpty())
        return Result::Cancelled;
    QString error;
    // ActionFile::read changes the program only on success.
    if (!ActionFile::read(path, m_program, index, &error, m_messages.englishUi())) {
        failed(error);
        return Result::Failed;
    }
    return Result::Done;
}

void ChainCommands::rememberDisk(const QString& path)
{
    // Both stamps are reset together, so a file this window just wrote is not later reported as
    // changed.
    m_disk = FileStamp::of(path);
    m_noticed = m_disk;
}

ChainCommands::DiskChoice ChainCommands::askIfChangedOnDisk(const QString& target)
{
    // The target is written without asking when there is no stamp, when the stamp belongs to a
    // path spelled differently from `target`, or when the file is unchanged.
    if (m_disk.isEmpty() || m_disk.path() != target || !m_disk.changedOnDisk())
        return DiskChoice::Write;
    switch (m_prompts.ask(m_messages.text(ChainText::Caption), m_messages.text(ChainText::ChangedOnDiskSave).arg(target),
                          Prompts::Buttons::YesNoCancel, Prompts::Icon::Warning)) {
    case Prompts::Answer::Yes: return DiskChoice::Write;
    case Prompts::Answer::No: return DiskChoice::SaveAs;
    // Any answer other than Yes or No, such as closing the box, cancels the Save.
    default: return DiskChoice::Cancel;
    }
}

bool ChainCommands::noticeDiskChange()
{
    if (!m_noticed.changedOnDisk())
        return false;
    // Only m_noticed is re-stamped. The same change is therefore not announced twice, but the next
    // Save still asks about it through m_disk.
    m_noticed = FileStamp::of(m_noticed.path());
    m_program.SavedFlag = false;
    m_prompts.message(m_messages.text(ChainText::Caption),
                      m_messages.text(ChainText::ChangedOnDiskNotice).arg(m_disk.path()), Prompts::Icon::Warning);
    return true;
}
