#pragma once
// The message set of the pattern editor (document, file commands, window), in
// English and Chinese. One table; the language is chosen by the
// EnglishInterface flag the caller passes (read once from config.ini at start-up).
// New message-box texts of the editor go here, not into the code that shows them.
#include <QString>

enum class PaintMsg {
    CaptionInformation,        // "Information" / "提示"
    OpenOrCreateFirst,         // no document open
    FileModifiedSave,          // save question before open/import
    FileNullOpenFailed,        // a pattern whose size is 0
    FileDamaged,               // truncated or garbage pattern/elastic file
    FileNotExistOrIllegal,     // recent-list entry that cannot be read
    IllegalColor,              // legality check failed
    RowDistance,               // row check kind 1 (prefixed by the row number)
    RowElastic1C,              // row check kind 2
    RowOverlapTuck,            // row check kind 3
    NoRemovableDrive,
    CopiedToRemovable,
    AlreadyExistReplace,       // appended to a path
    ChangedOnDiskSave,         // %1 file changed on disk since opened or saved here: Yes replace / No save as / Cancel
    ChangedOnDiskNotice,       // %1 file changed on disk, said when the window is active again
    NarrowPicture,             // picture narrower than the pattern
    ImageFormatError,          // unknown picture extension
    NotA256Bitmap,             // conversion question
    PictureUnreadable,         // a picture file that cannot be decoded
    PictureTooLarge,           // wider or taller than a pattern can be
    PictureEndsEarly,          // a picture file cut short (file name follows)
    PatternTooLarge,           // a pattern file wider or taller than 5000
    SaveFailed,                // the file could not be written (followed by the reason)
    TwoColorCaption,           // "两色图选择"
    ConversionCaption,         // "转换成256色图像-参数设置"
    ConversionColorCount,      // "颜色数："
    ConversionColorBits,       // "图像位深(4-8)："
    TitleNew,                  // "New" / "新建"
    CaptionError,              // "Error" / "错误"
    EditorTitle,               // window caption without a document
    EditorTitlePrefix,         // window caption before the file name
    DialogOpen,                // file dialog captions
    DialogImportBmp,
    DialogSaveAs,
    DialogSaveBmp,
    CannotCreateTemp,          // start-up folders (same text in both languages)
    CannotCreatePalettes,
    CannotCreateBmp,
    CannotCreateWeave,
    CannotCreateCdf,
    CannotCreateImg,
    AboutCaption,              // "About.." / "关于"
    AboutText,                 // program name and version
    ResourceLoadError,         // cursor files missing (shown in Chinese)
    TooManyColorsToInvert,     // inverting a region of more than two colours
    CannotWriteFile,           // %1 file, %2 reason
    UndoSnapshotUnwritable,    // %1 snapshot file
    UndoFolderUncreatable,     // %1 folder
    UndoSnapshotDamaged,       // %1 snapshot file
    RegionTerryQuestion,       // region terry: Yes/No
    RegionOverlapQuestion,     // region overlap: Yes/No
    MirrorOutsidePattern,      // a mirrored copy that would leave the pattern
    PasteLargerThanPattern,    // a pasted picture wider or taller than the pattern
    ScaleOutOfRange,           // a fixed scale to 0 % or past the pattern's edge
    RotationOutsidePattern,    // a rotation of a region that is not inside the pattern
    ColorsSettingCaption,      // "Color Configuration" / "颜色配置"
    SelectYarnColor,           // change rule: a yarn row set to a function
    SelectFunction,            // change rule: a function row set to a yarn colour
    RepeatedUse,               // duplicate target (after the target's name)
    ColorExchangeStatus,       // status bar after "互换"
    LayerViewStatus,           // status bar after "图层"
    MainShuttleDropped,        // %1 stitches of main-shuttle strokes lost on a save without main shuttle
    NoUsedColors,              // the colour configuration found no colour to map
    TooManyColors,             // %1 colours found, only the 24 lowest offered
    CopyPatternFirst,          // a cover from the grabbed pattern before anything was grabbed
    MotifExistsOverwrite,      // saving a motif under a name that exists: Yes/No
    MotifDeleteQuestion,       // deleting a library motif: Yes/No
    MotifFileDamaged,          // %1 motif file that is missing, short or too large
    MotifDeleteFailed,         // %1 motif file that could not be removed
    RecentFileGone,            // %1 a recent-list entry whose file no longer exists
    MotifNameEmpty,            // saving a motif without a name
    MotifNameOutside,          // a motif name with a folder separator or "." / ".."
    TextLargerThanPattern,     // %1 x %2 text, %3 x %4 pattern: a smaller size is needed
    TextSizeFits,              // %1 x %2 text, %3 x %4 pattern: the dialog's fit line
    ScaleDoesNotFitHere,       // %1 x %2 scaled region that sticks out of the pattern at its place
    RoundBeginAfterEnd,        // a round whose Begin lies after its End
    RoundOutsidePattern,       // %1 rows: a round outside the pattern
    LanguageAfterRestart,      // the language choice is kept; a restart applies it
    GuideMissing,              // %1 the user guide file that is not there
    NoExamples,                // %1 the examples folder that holds none
};

QString PaintText(PaintMsg id, bool englishInterface);
// Row-check messages: the row number (decimal, unpadded) followed by the text of its kind 1..3.
QString RowCheckText(int row, int kind, bool englishInterface);

// The question before a save that clears `count` main-shuttle stitches.
QString MainShuttleDroppedText(qint64 count, bool englishInterface);
