#pragma once
// The file and window commands of the pattern editor as plain code: new,
// open, import, save, save as, picture export, copy to a removable drive,
// settings, machine type and closing. They talk to the user only through
// Prompts and PaintDialogs, so every flow runs in tests with scripted answers.
// No widgets here: the window subscribes to the shell's signals (and to the
// document's) and redraws.
#include "ShellSettings.h"

#include "common/FileStamp.h"
#include "common/ProfileFile.h"
#include "sockpaint/document/DocumentPrompts.h"
#include "sockpaint/knitting/untLayers.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PaintContext;
class PatternDocument;

// The editor's own dialogs, behind an interface so tests can answer them.
class PaintDialogs {
public:
    struct NewPattern {
        int width = 144;
        int height = 500;
        int machineType = 7;
    };
    virtual ~PaintDialogs() = default;
    // "新建花型尺寸...", preset with the current size and model; nullopt = Cancel.
    virtual std::optional<NewPattern> askNewPattern(const NewPattern& preset) = 0;
    // "参数设置"; nullopt = Cancel.
    virtual std::optional<ParaSetValues> askParaSet(const ParaSetValues& preset) = 0;
    // "机型选择" preset with the current model; nullopt = Cancel.
    virtual std::optional<int> askMachineType(int current) = 0;
};

// Folder names below the program folder, created at start-up.
struct ShellFolders {
    QString TempPath, PalettesPath, BmpPath, WeavePath, CdfPath, ImgPath;
};

class PaintShell : public QObject {
    Q_OBJECT
public:
    // appPath: the program folder (with or without a trailing separator).
    // documentPrompts: the editor's own forms of the document dialogs (picture
    // conversion ...); null = the plain forms over `prompts`.
    PaintShell(PaintContext& ctx, Prompts& prompts, PaintDialogs& dialogs, const QString& appPath,
               DocumentPrompts* documentPrompts = nullptr);

    PaintContext& Context() { return m_ctx; }
    PatternDocument& Document();
    DocumentPrompts& Ask() { return m_prompts; }
    ShellSettings& Settings() { return m_settings; }
    RecentFiles& Recent() { return m_recent; }
    ProfileFile& Config() { return m_config; }
    TLayerControl& Layers() { return m_layers; }
    const ShellFolders& Folders() const { return m_folders; }
    QString AppPath() const { return m_appPath; }
    QString ConfigPath() const;

    // Start-up: reads config.ini (settings, recent list, language), sets the
    // document's start state. Then the folders; false (after the error
    // message) when one of them cannot be created.
    void LoadConfig();
    bool CreateFolders();
    // The document's start state after the window is built: no document, the
    // configured model, fixed colours applied, the hand tool current.
    void InitDocumentState();

    // Window caption for the current state.
    QString Caption() const;
    // The caption with the unsaved mark (" *") while the pattern is modified.
    QString WindowTitle() const;
    bool English() const;

    // File commands; each returns true when it changed or wrote something.
    bool acNewExecute();
    bool acOpenExecute();
    bool OpenFile(const QString& path);   // also the command-line argument
    // An entry of the "重新打开" list: a pattern is opened, a picture imported.
    bool ReopenRecent(const QString& path);
    // "帮助" → "示例": opens an example pattern. Unsaved work is offered for
    // saving with Cancel, which keeps everything as it is.
    bool OpenExample(const QString& path);
    bool acImportBmpExecute();
    // A name the import takes (".bmp", ".jpg", ".jpeg", any case).
    static bool IsPictureName(const QString& path);
    bool acSaveExecute();
    bool acSaveAsExecute();
    bool acSaveBmpExecute();
    bool acSaveUExecute();
    bool acSettingExecute();
    bool MachineTypeExecute();
    // The close request: asks when modified; true when the window may close.
    bool CloseQuery();
    // Writes the recent list and settings back to config.ini.
    bool WriteBackConfig();
    // 语言 / Language: keeps the choice in config.ini ([Langule] Englangule) and
    // says that the next start applies it; this window stays as it is.
    bool SetInterfaceLanguage(bool english);
    // The language config.ini asks for at the next start.
    bool NextStartEnglish() const;
    // When the window is active again (and before it closes): true, after
    // saying so and marking the pattern modified, when its file was changed
    // on disk by another window or program since it was opened or saved
    // here. Said once per change.
    bool NoticeDiskChange();

    // Selects the colour layer ("添纱").
    void SelectColourLayer();
    // Cancels the current tool's unfinished shape (Esc, undo).
    void CancelTool();
    // Draws the current tool's unfinished shape in, as one undo step: every
    // command that saves, replaces or leaves the pattern starts here, so what
    // the user sees is what is kept.
    void CommitTool();

    // Runs first in CancelTool and CommitTool, so every command that works on the whole
    // document ends a state that shows something else (the preview).
    std::function<void()> BeforeDocumentCommand;

    // Where "保存到U盘" looks for drives; default RemovableDriveRoots() (tests set it).
    std::function<QStringList()> RemovableDrives;

signals:
    void captionChanged();
    void documentLoaded();        // new/open/import: view, overview, zoom
    void layerChanged();          // layer buttons and check boxes follow
    void machineTypeChanged();    // colour buttons follow
    void settingsApplied();       // grid, main colour
    void recentChanged();         // the "重新打开" list or its current entry

private:
    // The save question before new/open/import. False when the command must stop.
    // discarded: the user answered No (the changes were let go).
    bool askSaveFirst(bool withCancel, bool* discarded = nullptr);
    bool requireDocument();
    bool confirmOverwrite(const QString& path);
    bool openPattern(const QString& path, const QString& failureText);
    void finishLoad();
    bool importPicture(const QString& path);
    // Marks the entry of the open file as the list's current one.
    void followRecent();
    // The file as opened or saved here; before Save writes over a file that
    // changed since: Yes replace, No save as, Cancel.
    enum class DiskChoice { Write, SaveAs, Cancel };
    void rememberDisk(const QString& path);
    DiskChoice askIfChangedOnDisk(const QString& path);

    PaintContext& m_ctx;
    DocumentPrompts m_plainPrompts;
    DocumentPrompts& m_prompts;
    PaintDialogs& m_dialogs;
    QString m_appPath;
    ProfileFile m_config;
    ShellSettings m_settings;
    RecentFiles m_recent;
    TLayerControl m_layers;
    ShellFolders m_folders;
    // The file the open pattern came from (opened, imported or saved as).
    QString m_openSource;
    FileStamp m_disk;      // the pattern file as last read or written here
    FileStamp m_noticed;   // the pattern file as last said to have changed
};
