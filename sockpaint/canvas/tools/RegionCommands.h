#pragma once
// The region commands of the Edit menu, the selection's tool bar and the
// canvas pop-up PMSelect: what each does to the selection tool, its status
// text, and the check mark or direction box the window shows for it. The
// window owns the actions and the dialogs; everything else is here, so the
// flows run without a window.
#include <QImage>
#include <QPoint>
#include <QString>

class PaintContext;
class TSelectTool;

enum class RegionCommand {
    acFCopy, acBCopy, acSCopy,      // "前景拷贝", "背景拷贝", "区域拷贝"
    acFCut, acBCut, acSCut,         // "前景移动", "背景移动", "区域移动"
    acRCopy,                        // "连续复制"
    acXCopy,                        // "缩放复制"
    acRColor,                       // "区域换色"
    btnfscolor,                     // "反色"
    acTBMirror, acLRMirror,         // "上下镜像", "左右镜像" (mirrored copies)
    acDiaMirror,                    // "对角翻转"
    acTBmirror1, acLRMirror1,       // "上下翻转", "左右翻转"
    ac90rec, ac270rec,              // "右旋转90度", "左旋转90度"
    acRotate,                       // "旋转": starts the free rotation (dialog by the window)
    acLamao, acRese,                // "区域拉毛", "区域重色"
};

// What the window shows after a region command.
struct RegionCommandResult {
    bool ran = false;               // false: not the selection tool, or nothing selected
    bool checkAction = false;       // the command's action stays checked
    int directionBox = -1;          // -1 unchanged, 0 disable "镜像" direction box, 1 enable it
};

// The selection tool when it is the current tool, else null.
TSelectTool* CurrentSelectTool(PaintContext& ctx);

RegionCommandResult RunRegionCommand(PaintContext& ctx, RegionCommand c);
// The status text (panel 4) a command shows; empty when it has none.
QString RegionStatusText(RegionCommand c, bool english);

// "比例缩放": the percentage chosen in TFrmScale (0 and sizes past the
// pattern are refused with a message). False when nothing changed.
bool FixedScaleCommand(PaintContext& ctx, int percent);

// Edit menu. Paste and select-all make the selection tool current first.
bool CopyCommand(PaintContext& ctx);
bool CutCommand(PaintContext& ctx);
bool DeleteCommand(PaintContext& ctx);
bool PasteCommand(PaintContext& ctx);
bool SelectAllCommand(PaintContext& ctx);
// "粘贴来源(&F)...": an 8-bit BMP pasted at the view's corner; other
// pictures and unreadable files get a message.
bool PasteFromFileCommand(PaintContext& ctx, const QString& path);
// "复制到(&O)...": the selection as an 8-bit BMP; an existing file is
// replaced only after a Yes.
bool CopyToFileCommand(PaintContext& ctx, const QString& path);

// The text command after the dialog's OK: the cropped text bitmap floats at
// the view's corner (selection tool made current first).
bool PlaceTextCommand(PaintContext& ctx, const QImage& textBitmap);
