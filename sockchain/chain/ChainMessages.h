#pragma once
// The user-visible texts of the chain program, its files and its valve
// tables, in English and Chinese. The language is chosen once (EnglishUi)
// by constructing a ChainMessages; the editor reuses the same table.
#include <QString>
#include <QStringList>

enum class ChainText {
    Caption,                // message box caption
    Title,                  // window title, followed by the file name
    ValidateNo,             // "NO." / "第"  (before the step number)
    ValidateBadAction,      // after the step number
    ValidateBadSizeSpeed,   // after the step number
    OverwriteQuestion,      // after the file name
    Saved,
    SavedAs,
    ActionExported,
    NeedlesQuestion,
    DirectionForward,       // picker slot direction bit set
    DirectionReverse,
    TooManySteps,           // an insert or copy would pass 200 steps
    BadCopyRange,           // copy range not within the program
    NotChainFile,           // %1 = file name, %2 = reason
    ReadFailed,             // %1 = file name, %2 = system reason
    WriteFailed,            // %1 = file name, %2 = system reason
    FileTooShort,           // reason: the file ends early
    FileTooLong,            // reason: far larger than any chain file
    BadStepCount,           // reason: %1 = step count
    BadTotalNeedles,        // reason: %1 = needles
    NotCatName,             // import needs a ".Cat" name
    NotActionFile,          // %1 = file name
    NotValveNamesFile,      // %1 = file name
    BadAngle,               // %1 = valve number, %2 = the text
    BadActionNumber,        // action number outside 1 ... 40
    BadValveInFile,         // reason: %1 = valve number above 80
    ActExport,              // "Act Export:" label
    ActImport,              // "Act Import:" label
    ChainFileFilterOpen,    // the open dialog's filters (Qt form, ";;" separated)
    ChainFileFilterSave,
    ActionFileFilter,
    CfgFileFilter,
    ParametersSetting,      // parameter dialog caption
    AirNameModification,    // valve parameter edit dialog caption
    BadValveNumber,         // a valve operation's number outside 1 ... 80
    ActionFull,             // 27 valve operations already
    NoValveChosen,          // delete on an empty valve row
    ExitSaveQuestion,       // leaving with unsaved changes
    ValveTipPrefix,         // before a valve's number in the tip line
    NeedleBeyondTotal,      // selection editor: a needle past the total (number follows)
    EmptyCopyRange,         // selection editor: copy of an empty range
    NeedlesLostWarning,     // %1 selected needles lost, %2 the new total
    FileEndsEarly,          // %1 file name, %2 steps read, %3 steps declared
    ChangedOnDiskSave,      // %1 file changed on disk since opened or saved here: Yes replace / No save as / Cancel
    ChangedOnDiskNotice,    // %1 file changed on disk, said when the window is active again
    Undo,                   // menu and tool-bar entries
    Redo,
    NoReadableNames,        // reason: a names file whose names are all empty or garbage
    SettingsNotText,        // %1 = file name: a settings file that is not text
    ScaledValuesCut,        // %1 = how many scaled counts or positions were cut to their largest
    OpenSaveQuestion,       // Open with unsaved changes
    DropEmptySteps,         // %1 = empty steps at the end of a short file
    ActionFileSize,         // reason: %1 = the file's size in bytes, %2 = a module's size
    WriteCauseDiskFull,     // the likely cause of a failed write, before the system's text
    WriteCauseNoPermission,
    WriteCauseReadOnly,
    WriteCauseNameTooLong,
    WriteCauseUnknown,      // the common causes, when the system's reason is none of them
    SetHolds256,            // selection editor: why needles past 256 cannot be selected
    NeedlePast256,          // selection editor: %1 = the needle clicked
    LanguageAfterRestart,   // the language choice is kept; a restart applies it
    GuideMissing,           // %1 = the user guide file that is not there
};

class ChainMessages {
public:
    explicit ChainMessages(bool englishUi = false) : m_english(englishUi) {}
    bool englishUi() const { return m_english; }
    QString text(ChainText id) const { return text(id, m_english); }
    static QString text(ChainText id, bool englishUi);
    // The translation file of the chain editor below the program folder.
    static QString translationFileName() { return QStringLiteral("ZAraduvidi.ini"); }

    // "NO.3 step Action is invalid,Please check!" / "第3步动作数据非法,请检查!"
    QString badAction(int step) const;
    QString badSizeOrSpeed(int step) const;
    // "Cannot write <path>: <likely cause> (<system text>)", the cause read
    // from the system's text of a failed write.
    static QString writeFailed(const QString& path, const QString& systemText, bool englishUi);
    // name + " is already exists,do you want to repalced?"
    QString overwriteQuestion(const QString& name) const;
    QString title(const QString& fileName = QString()) const { return text(ChainText::Title) + fileName; }

    // Names by code; empty for codes without a name.
    QString sockPartName(int code) const;                // 0 ... 19; empty for 20, 21 (heel start / end)
    QString rotationName(int rotation) const;            // 0 ... 2
    QString selectionName(int mode) const;               // 0 ... 3 (needle selection, terry knife)
    QString circulationName(int mode) const;             // 0 ... 2
    QString fanDoorName(int v) const;                    // 0 ... 1
    static QString yarnSlotName(int index);              // 0 ... 14 ("1C" ... "PH3", "" for 15)
    QString mainSlotName(int index) const;               // 0 ... 11
    QString densityTableName(int table) const;           // 0 needle, 1 edge, 2 elastic speed
    // Headings of the valve parameter grid: "NO.", "Air Name", "State", "Angle".
    QStringList valveParameterHeadings() const;

private:
    bool m_english;
};
