#pragma once
// The file commands of the chain editor as plain code: open, save, save as,
// action export and import. They talk to the user only through Prompts; the
// window stores its editors into the program before calling them and sets
// its caption from title() after.
#include "ChainFile.h"
#include "ChainMessages.h"
#include "ChainProgram.h"
#include "common/FileStamp.h"

#include <QString>

class Prompts;

class ChainCommands {
public:
    enum class Result { Done, Cancelled, Failed };

    ChainCommands(ChainProgram& program, Prompts& prompts, bool englishUi,
                  const ChainFileSettings& settings = ChainFileSettings());

    // The current file name (empty until opened or saved).
    QString fileName;
    // Start folders of the dialogs ("CAT7" and "DZF" below the program folder
    // by default; set from AppPaths).
    QString chainFolder;
    QString actionFolder;

    const ChainMessages& messages() const { return m_messages; }
    ChainFileSettings& settings() { return m_settings; }
    // The window title: "Rariv technology Chain Setting --" + file name.
    QString title() const { return m_messages.title(fileName); }

    // Qt name filters of the dialogs, in the order of their indices 1 ... n.
    static QString openFilter();
    static QString saveFilter();
    QString actionFilter() const;

    // Open: the dialog with the four filters, then openFile().
    Result open();
    // Reads or imports `path` as `format`; a failure shows its message and
    // leaves the program and the file name as they were. A file that ends
    // inside its steps opens with what it holds, says how many steps were
    // read, offers to drop the missing (empty) steps at the end, and leaves
    // the program marked changed.
    Result openFile(const QString& path, ChainFormat format);

    // Save: validate, ask for a name when there is none, write CA7 with the
    // key. An opened ".Cat" file is saved beside it as ".CA7", asking first
    // when such a file exists.
    Result save();
    // Save As: validate, always ask; filter 1 writes CA7 without the key,
    // filter 2 a 7F-CAT file.
    Result saveAs();
    // Non-interactive Save As with a chosen name and filter (1 or 2).
    Result saveAsFile(const QString& chosen, int filter);

    // Action export / import of action `index` (0-based), asking for the file.
    Result exportAction(int index);
    Result importAction(int index);

    // Validation with its message; on failure the failing step is current.
    bool validate();

    // Another window or program saving the same file. The file is stamped
    // when opened or saved here; before Save writes over it, a change since
    // is asked about (Yes replace, No save as, Cancel).
    enum class DiskChoice { Write, SaveAs, Cancel };
    DiskChoice askIfChangedOnDisk(const QString& target);
    // When the window is active again: true (after saying so and marking the
    // program changed) when its file changed on disk since. Said once per change.
    bool noticeDiskChange();

private:
    bool confirmOverwrite(const QString& path);
    static bool sameFile(const QString& a, const QString& b);
    Result writeAs(const QString& path, ChainWriteKind kind, ChainText doneMessage);
    void failed(const QString& text);
    void rememberDisk(const QString& path);

    ChainProgram& m_program;
    Prompts& m_prompts;
    ChainMessages m_messages;
    ChainFileSettings m_settings;
    FileStamp m_disk;      // the file as this window last read or wrote it
    FileStamp m_noticed;   // the file as last said to have changed
};
