/*
 * Holds every user-visible message of the paint document in English and Chinese and returns the
 * one for the interface language chosen per call, with no state between calls. Some texts carry
 * %1..%4 placeholders that callers fill with QString::arg; RowCheckText and MainShuttleDroppedText
 * are two such callers that build complete row-check and main-shuttle messages. A few entries have
 * the same text in both columns.
 */
#include "PaintMessages.h"

namespace {
// One row of the message table; the table is searched by id, not indexed, so rows can be in any
// order and need not cover every id.
struct Entry {
    // The key PaintText compares against; with two rows for one id, the earlier row wins.
    PaintMsg id;
    // Points at a string literal with static storage, so nothing is owned or freed.
    const char* english;
    // UTF-8 text, read back with QString::fromUtf8.
    const char* chinese;
};

// clang-format off
const Entry kTexts[] = {
    {PaintMsg::CaptionInformation, "Information", "提示"},
    {PaintMsg::OpenOrCreateFirst, "Prease open or create a new file", "请先打开文件或新建花型！"},
    {PaintMsg::FileModifiedSave, "File has been modifiled,want to save?", "花型已经修改，是否保存？"},
    {PaintMsg::FileNullOpenFailed, "File is null,open failed！", "文件为空，打开失败！"},
    {PaintMsg::FileDamaged, "The file is damaged or incomplete, open failed.", "文件已损坏或不完整，打开失败！"},
    {PaintMsg::FileNotExistOrIllegal, "File is not exist or is illegal,open failed.", "文件不存在或非法，打开失败"},
    {PaintMsg::IllegalColor, " have illegal color,please use the color configuration or change the color before saveing !",
                             "存在非法颜色，请先用颜色配置或换色修改再执行保存！"},
    {PaintMsg::RowDistance, " line distance is less than 20，,continue to save？", "行存在距离小于20梭子，要继续保存？"},
    {PaintMsg::RowElastic1C, " line is exist elastic and 1C,continue to save？", "行存在同一行中既有橡筋又有1C，要继续保存？"},
    {PaintMsg::RowOverlapTuck, " line is presence of overlap color and truck,continue to save？", "行存在重色和集圈重合，要继续保存？"},
    {PaintMsg::NoRemovableDrive, "Can not find the removable hard disk,make sure the connection is OK.",
                                 "未找到可移动硬盘,请确认是否连接好再重新传输!"},
    {PaintMsg::CopiedToRemovable, "File saved to removable hard disk success", "该花型文件已保存到移动硬盘!"},
    {PaintMsg::AlreadyExistReplace, " is already exist,do you want to replaced?", "文件已存在，是否替换"},
    {PaintMsg::ChangedOnDiskSave, "%1 was changed on disk (by another window or program) since it was opened or saved here.\n"
                                  "Yes: replace it with this pattern. No: save this pattern under another name. Cancel: do not save.",
                                  "%1 在本窗口打开或保存之后已被其他窗口或程序修改。\n"
                                  "是：用本花型替换它；否：以其他文件名另存本花型；取消：不保存。"},
    {PaintMsg::ChangedOnDiskNotice, "%1 was changed on disk by another window or program. This window keeps its own pattern, "
                                    "marked as changed; saving it asks before the file is replaced.",
                                    "%1 已被其他窗口或程序修改。本窗口保留自己的花型并标记为已修改；保存时会先询问是否替换该文件。"},
    {PaintMsg::NarrowPicture, "The image needles is less than the new file,according to the new file center display?",
                              "图像针数小于新建文件，是否按新建文件针数居中显示？"},
    {PaintMsg::ImageFormatError, "Image format error,can not be opened.", "图像格式错误，无法打开！"},
    {PaintMsg::NotA256Bitmap, "The image is not a 256 bitmap format,continue to open will be converted into a bitmap,do you want to open?",
                              "该图像不是256位图，继续打开会转换成256位图格式，是否打开！"},
    {PaintMsg::PictureUnreadable, "The picture cannot be read: ", "无法读取图像："},
    {PaintMsg::PictureTooLarge, "The picture is larger than 5000 x 5000 stitches and cannot be opened as a pattern.",
                                "图像超过5000×5000针，无法作为花型打开！"},
    {PaintMsg::PictureEndsEarly, "The picture file is incomplete and cannot be imported: ", "图像文件不完整，无法导入："},
    {PaintMsg::PatternTooLarge, "The pattern is larger than 5000 x 5000 stitches and cannot be opened.",
                                "花型超过5000×5000针，无法打开！"},
    {PaintMsg::SaveFailed, "The file could not be saved: ", "文件保存失败："},
    {PaintMsg::TwoColorCaption, "Two Color Picture", "两色图选择"},
    {PaintMsg::ConversionCaption, "Convert to 256 colors - parameters", "转换成256色图像-参数设置"},
    {PaintMsg::ConversionColorCount, "Color count:", "颜色数："},
    {PaintMsg::ConversionColorBits, "Color bits (4-8):", "图像位深(4-8)："},
    {PaintMsg::TitleNew, "New", "新建"},
    {PaintMsg::CaptionError, "Error", "错误"},
    {PaintMsg::EditorTitle, "Rariv Technology Graphics Editor", "vu科技花型编辑器"},
    {PaintMsg::EditorTitlePrefix, "Rariv Technology Graphics Editor-", "vu科技花型编辑器 - "},
    {PaintMsg::DialogOpen, "Open", "打开"},
    {PaintMsg::DialogImportBmp, "Import bmp", "导入bmp"},
    {PaintMsg::DialogSaveAs, "Save As", "另存为"},
    {PaintMsg::DialogSaveBmp, "Save as bmp", "另存为bmp"},
    {PaintMsg::CannotCreateTemp, "can not create TempFile", "can not create TempFile"},
    {PaintMsg::CannotCreatePalettes, "can not create PalettesFile", "can not create PalettesFile"},
    {PaintMsg::CannotCreateBmp, "can not create BMPFile", "can not create BMPFile"},
    {PaintMsg::CannotCreateWeave, "can not create WeaveFile", "can not create WeaveFile"},
    {PaintMsg::CannotCreateCdf, "can not create CdfFile", "can not create CdfFile"},
    {PaintMsg::CannotCreateImg, "can not create Img File", "can not create Img File"},
    {PaintMsg::AboutCaption, "About..", "关于"},
    {PaintMsg::AboutText, "花型编辑器\n版本号：V3.04", "花型编辑器\n版本号：V3.04"},
    {PaintMsg::ResourceLoadError, "加载资源出错！", "加载资源出错！"},
    {PaintMsg::TooManyColorsToInvert, "There are more than two colors!", "超过2种颜色,不能反色！"},
    {PaintMsg::CannotWriteFile, "Cannot write the file %1: %2", "无法写入文件 %1：%2"},
    {PaintMsg::UndoSnapshotUnwritable,
     "Undo is turned off: the snapshot %1 cannot be written. The steps so far can no longer be undone; "
     "the picture is kept as it is.",
     "无法写入撤消文件 %1，撤消功能已关闭，之前的步骤不能再撤消；图像保持不变。"},
    {PaintMsg::UndoFolderUncreatable,
     "Undo is turned off: the folder %1 cannot be created. The steps so far can no longer be undone; "
     "the picture is kept as it is.",
     "无法创建撤消文件夹 %1，撤消功能已关闭，之前的步骤不能再撤消；图像保持不变。"},
    {PaintMsg::UndoSnapshotDamaged, "The undo snapshot %1 is missing or damaged; the picture was not changed.",
                                    "撤消文件 %1 丢失或损坏，图像未改变。"},
    {PaintMsg::RegionTerryQuestion, "The current color will be terry in selection area?", "当前色区域拉毛？"},
    {PaintMsg::RegionOverlapQuestion, "The current color will be overlap color in selection area?", "当前色区域重色？"},
    {PaintMsg::MirrorOutsidePattern, "The mirrored copy would lie outside the pattern; nothing was changed.",
                                     "镜像超出花型范围，图像未改变！"},
    {PaintMsg::PasteLargerThanPattern, "The picture (%1 x %2) is larger than the pattern (%3 x %4) and cannot be pasted.",
                                       "图像（%1×%2）大于花型（%3×%4），无法粘贴！"},
    {PaintMsg::ScaleOutOfRange, "The scaled region would be empty or larger than the pattern; nothing was changed.",
                                "缩放后的区域为空或超出花型范围，图像未改变！"},
    {PaintMsg::RotationOutsidePattern, "The selection does not lie inside the pattern and cannot be rotated.",
                                       "选定区域不在花型范围内，无法旋转！"},
    {PaintMsg::ColorsSettingCaption, "Color Configuration", "颜色配置"},
    {PaintMsg::SelectYarnColor, "Prease select yarn color.Cannot select Elastic,Overlap or Terry.",
                                "请选择添纱颜色，不能选择橡筋、重色或拉毛."},
    {PaintMsg::SelectFunction, "Prease select Elastic,Overlap or Terry.", "请选择橡筋、重色或拉毛."},
    {PaintMsg::RepeatedUse, " is repeated use，whether to ignore？", "梭子重复使用，是否忽略？"},
    {PaintMsg::ColorExchangeStatus, "Color Exchange.", "颜色互换：选择需要互换的两种颜色，按确定。"},
    {PaintMsg::LayerViewStatus, "Show the multi layer.select the required layer at first.",
                                "图层：显示多层图，可以先选择需要的图层，然后点击该工具。"},
    {PaintMsg::MainShuttleDropped,
     "No main shuttle is configured (Main Shuttle Set), so the main-shuttle colours of %1 stitches will not be saved "
     "and are cleared; the heel is kept. Save anyway?",
     "未配置主梭色（主梭配置色），%1个针位的主梭颜色将不会保存并被清除（后跟保留）。是否继续保存？"},
    {PaintMsg::NoUsedColors, "The pattern holds no colour to configure.", "花型中没有可配置的颜色！"},
    {PaintMsg::TooManyColors, "%1 colours found; only the 24 lowest are offered, the others stay as they are.",
                              "共有%1种颜色，只列出前24种，其余颜色保持不变。"},
    {PaintMsg::CopyPatternFirst, "Please copy a pattern first", "请先复制花样"},
    {PaintMsg::MotifExistsOverwrite, "Pattern file already exists,do you want to overwrite them?",
                                     "该花样文件已存在,确定要覆盖它?"},
    {PaintMsg::MotifDeleteQuestion, "Sure to delete this file", "确定要删除该花样？"},
    {PaintMsg::MotifFileDamaged, "The pattern file %1 is damaged and was skipped.", "花样文件 %1 已损坏，已跳过。"},
    {PaintMsg::MotifDeleteFailed, "The pattern file %1 could not be deleted.", "无法删除花样文件 %1。"},
    {PaintMsg::RecentFileGone, "The file %1 no longer exists; it has been removed from the list.",
                               "文件 %1 已不存在，已从列表中删除。"},
    {PaintMsg::MotifNameEmpty, "Please enter a name for the pattern.", "请输入模子名称！"},
    {PaintMsg::MotifNameOutside, "The name must not contain / or \\ and must not be . or .. (the pattern is kept in the pattern folder).",
                                 "名称不能包含 / 或 \\，也不能是 . 或 ..（模子保存在模子文件夹中）！"},
    {PaintMsg::TextLargerThanPattern, "The text (%1 x %2) is too large for the pattern (%3 x %4). Choose a smaller font size with Font Set.",
                                      "文字（%1×%2）太大，花型只有%3×%4，请用“设置字体”选择较小的字号！"},
    {PaintMsg::TextSizeFits, "Text %1 x %2, pattern %3 x %4.", "文字 %1×%2，花型 %3×%4。"},
    {PaintMsg::ScaleDoesNotFitHere, "The scaled region (%1 x %2) does not fit into the pattern at this place. Move the selection or choose a smaller scale.",
                                    "缩放后的区域（%1×%2）在此位置超出花型，请移动选定区域或选择较小的比例！"},
    {PaintMsg::RoundBeginAfterEnd, "Begin must not be greater than End.", "开始不能大于结束！"},
    {PaintMsg::RoundOutsidePattern, "Begin and End must be rows 1 to %1 of the pattern.", "开始和结束必须在花型的第1至%1行之内！"},
    {PaintMsg::LanguageAfterRestart, "The interface language is saved; it applies the next time the editor starts.",
                                     "界面语言已保存，下次启动编辑器时生效。"},
    {PaintMsg::GuideMissing, "The user guide %1 is not there.", "找不到使用说明 %1。"},
    {PaintMsg::NoExamples, "No example files in %1.", "%1 中没有示例文件。"},
};
// clang-format on
}

// Linear search of the table, a few dozen comparisons per call, which is enough for prompts and
// status lines.
QString PaintText(PaintMsg id, bool englishInterface)
{
    // The first row with a matching id gives the text; the flag only chooses the column.
    for (const Entry& e : kTexts)
        if (e.id == id)
            return QString::fromUtf8(englishInterface ? e.english : e.chinese);
    // An id with no row gives an empty string, so callers show an empty message rather than
    // failing.
    return QString();
}

// kind selects the row-check message: 1 is the shuttle distance under 20, 2 is elastic together
// with 1C, and every other value, including 0 or negative, falls to overlap colour with tuck.
QString RowCheckText(int row, int kind, bool englishInterface)
{
    const PaintMsg id = kind == 1 ? PaintMsg::RowDistance : kind == 2 ? PaintMsg::RowElastic1C : PaintMsg::RowOverlapTuck;
    // The row number is prepended with no separator, so spacing comes from the text: the English
    // texts begin with a space and the Chinese ones do not, e.g. row 12 with kind 1 gives "12 line
    // distance..." in English and "12行存在距离..." in Chinese.
    return QString::number(row) + PaintText(id, englishInterface);
}

QString MainShuttleDroppedText(qint64 count, bool englishInterface)
{
    // arg fills the single %1 with the stitch count, e.g. 340 gives "...colours of 340 stitches
    // will not be saved..."; with an empty text it has nothing to fill.
    return PaintText(PaintMsg::MainShuttleDropped, englishInterface).arg(count);
}
