/*
 * Maps each region command from the menus and tool bars onto the current selection tool and the
 * shared TGraphOperation, then reports to the window which check mark and direction box to show.
 * RunRegionCommand needs the selection tool to be current already. Paste, select-all and text
 * placement first run the TBSelect tool command to make it current. Copy, cut, delete and
 * copy-to-file act only on a tool that is already current. Status texts come from a fixed table
 * holding a Chinese and an English text for each command, picked by the interface language and
 * sent through helpTextChanged.
 */
#include "RegionCommands.h"

#include "PaintContext.h"
#include "SelectTool.h"
#include "ToolCommands.h"
#include "ToolView.h"
#include "common/AtomicFile.h"
#include "common/Prompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PictureFile.h"
#include "sockpaint/document/PatternDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

// A status-bar text in both interface languages; both fields point to string literals, so statusOf
// can hand out pointers to the constants below without any ownership.
struct StatusText {
    const char* zh;
    const char* en;
};

const StatusText kCopy{"拷贝：先选中区域，点左键移动到合适的位置，在矩形框外点击左键完成操作。", "Selection copy."};
const StatusText kRepeat{"连续复制：先选中复制区域，按住左键移动到合适的位置，重复按住左键移动操作即可达到连续复制功能，"
                         "在矩形框外点击左键完成操作。",
                         "Selection Repeat copy."};
const StatusText kScaled{"缩放复制：先选择矩形区域，当十字形状出现在小方框上按住左键随意拉伸缩放图形，在矩形框外点击左键"
                         "完成操作。",
                         "Selection Scaled Copy."};
const StatusText kMirror{"镜像", "Mirror"};
const StatusText kDiagonal{"对角线翻转：先选中矩形区域，点工具条上的对角翻转图标图像上下翻转，在矩形框外点击左键完成操作。",
                           "Diagonal Turn"};
const StatusText kFlipTB{"上下翻转：先选中矩形区域，点工具条上的上下翻转图标图像上下翻转，在矩形框外点击左键完成操作。",
                         "Horizontal Turn"};
const StatusText kFlipLR{"左右翻转：先选中矩形区域，点工具条上的左右翻转图标图像左右翻转，在矩形框外点击左键完成操作。",
                         "Vertical Turn"};
const StatusText kLeft90{"左旋转90度：先选中矩形区域，点工具条上的左旋转90度图标图像向左旋转90度，在矩形框外点击左键完成操作。",
                         "Left Rotation 90 degrees."};
const StatusText kRight90{"右旋转90度：先选中矩形区域，点工具条上的右旋转90度图标图像向右旋转90度，在矩形框外点击左键完成操作。",
                          "Right Rotation 90 degrees."};
const StatusText kFree{"自由旋转平移：先选中矩形区域，点工具条上的自由旋转平移图标根据对话框设置相应的参数图像自由旋转平移，"
                       "在矩形框外点击左键完成操作。",
                       "Free Rotation."};
const StatusText kRecolor{"区域换色：先选中矩形区域，点左键选择需要的颜色，然后在矩形框里左键点中需要替换的颜色，在矩形框外"
                          "点击左键完成操作。",
                          "Selection Color Change."};
// One text for both region marks.
const StatusText kTerry{"区域拉毛:先选中矩形区域，点左键选择需要拉毛的颜色，在矩形框外点击左键完成操作。", "Selection Terry."};

// Picks the status text for a command. The moves and acLRMirror have none and get null, which
// RegionStatusText turns into an empty string that showStatus then skips.
const StatusText* statusOf(RegionCommand c)
{
    switch (c) {
    case RegionCommand::acFCopy:
    case RegionCommand::acBCopy:
    case RegionCommand::acSCopy: return &kCopy;
    case RegionCommand::acRCopy: return &kRepeat;
    case RegionCommand::acXCopy: return &kScaled;
    case RegionCommand::acRColor:
    case RegionCommand::btnfscolor: return &kRecolor;
    case RegionCommand::acTBMirror: return &kMirror;
    case RegionCommand::acDiaMirror: return &kDiagonal;
    case RegionCommand::acTBmirror1: return &kFlipTB;
    case RegionCommand::acLRMirror1: return &kFlipLR;
    case RegionCommand::ac270rec: return &kLeft90;
    case RegionCommand::ac90rec: return &kRight90;
    case RegionCommand::acRotate: return &kFree;
    case RegionCommand::acLamao:
    case RegionCommand::acRese: return &kTerry;
    default: return nullptr;
    }
}

bool canvasEmpty(PaintContext& ctx)
{
    return !ctx.Document().HasCanvas();
}

// Shows an information box: the caption and the text of id, both in the interface language, with
// suffix appended to the text.
void info(PaintContext& ctx, PaintMsg id, const QString& suffix = QString(), Prompts::Icon icon = Prompts::Icon::Information)
{
    ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                      PaintText(id, ctx.EnglishInterface()) + suffix, icon);
}

// Top-left cell the view shows, where pastes and text land; (0,0) when there is no view.
QPoint viewCorner(PaintContext& ctx)
{
    return ctx.View() ? ctx.View()->Origin() : QPoint(0, 0);
}

// "press and click TBSelect": the selection tool current, as its button does.
TSelectTool* startSelectTool(PaintContext& ctx)
{
    // False when the tool command fails; even when it runs, the result is null unless the current
    // tool is then a TSelectTool.
    if (!RunToolCommand(ctx, ToolCommand::TBSelect))
        return nullptr;
    return CurrentSelectTool(ctx);
}

} // namespace

TSelectTool* CurrentSelectTool(PaintContext& ctx)
{
    // dynamic_cast yields null for any other current tool, which the commands below treat as
    // nothing to do or, for paste, select-all and text, as a cue to run TBSelect first.
    return dynamic_cast<TSelectTool*>(ctx.Tools().CurrentTool());
}

QString RegionStatusText(RegionCommand c, bool english)
{
    const StatusText* t = statusOf(c);
    return t ? QString::fromUtf8(english ? t->en : t->zh) : QString();
}

RegionCommandResult RunRegionCommand(PaintContext& ctx, RegionCommand c)
{
    // Default result: ran false, no check mark, direction box -1 (unchanged); the early returns
    // with {} give the same result without showing a status.
    RegionCommandResult out;
    TSelectTool* tool = CurrentSelectTool(ctx);
    if (!tool || !ctx.DocumentOpen())
        return out;
    TGraphOperation& ops = ctx.Operations();
    const QString status = RegionStatusText(c, ctx.EnglishInterface());
    auto showStatus = [&] {
        if (!status.isEmpty())
            emit ctx.helpTextChanged(status);
    };
    // Set before the switch, so each case reports ran unless it overrides it (acRotate) or returns
    // {} on an empty canvas.
    out.ran = true;
    switch (c) {
    case RegionCommand::acFCopy:
    case RegionCommand::acBCopy:
    case RegionCommand::acSCopy:
    case RegionCommand::acFCut:
    case RegionCommand::acBCut:
    case RegionCommand::acSCut: {
        const bool copy = c == RegionCommand::acFCopy || c == RegionCommand::acBCopy || c == RegionCommand::acSCopy;
        // Copy and move share the copy-mode tag: foreground 1, background 2, whole region 3. For
        // example acBCut gives 4 - 3 + 1 = 2, the same as acBCopy. Only copies show a status text.
        const int tag = copy ? int(c) - int(RegionCommand::acFCopy) + 1 : int(c) - int(RegionCommand::acFCut) + 1;
        if (copy)
            showStatus();
        out.checkAction = true;
        tool->SetSelectMode(copy ? TSelectTool::smCopy : TSelectTool::smMove);
        ops.SetCopyMode(tag);
        // Cancel clears the selection's points, so the new mode starts with a fresh selection.
        tool->Cancel();
        break;
    }
    case RegionCommand::acRCopy:
        showStatus();
        out.directionBox = 0;
        out.checkAction = true;
        tool->SetSelectMode(TSelectTool::smRepeat);
        ops.SetCopyMode(TGraphOperation::CopyArea);
        break;
    case RegionCommand::acXCopy:
        if (canvasEmpty(ctx))
            return {};
        showStatus();
        out.directionBox = 0;
        // FixedScale is cleared first so that SetSelectMode(smScale) applies no fixed percentage.
        // ScaleArmed is set before Cancel so that Cancel keeps smScale instead of falling back to
        // smMove.
        ctx.FixedScale = false;
        tool->SetSelectMode(TSelectTool::smScale);
        ops.SetCopyMode(TGraphOperation::CopyForeground);
        ctx.ScaleArmed = true;
        tool->Cancel();
        break;
    case RegionCommand::acRColor:
        showStatus();
        out.directionBox = 0;
        out.checkAction = true;
        tool->SetSelectMode(TSelectTool::smRecolor);
        break;
    case RegionCommand::btnfscolor:
        if (canvasEmpty(ctx))
            return {};
        out.directionBox = 0;
        showStatus();
        tool->SetSelectMode(TSelectTool::smInvert);
        break;
    case RegionCommand::acTBMirror:
    case RegionCommand::acLRMirror:
    case RegionCommand::acDiaMirror:
    case RegionCommand::acTBmirror1:
    case RegionCommand::acLRMirror1: {
        if (canvasEmpty(ctx))
            return {};
        // The mirror tags run acTBMirror 1, acLRMirror 2, acDiaMirror 3, acTBmirror1 4,
        // acLRMirror1 5. Tags 1 and 2 take their kind from the direction box instead: directions 0
        // and 1 give kind 1, directions 2 and 3 give kind 2 (e.g. 3/2+1 = 2).
        const int tag = int(c) - int(RegionCommand::acTBMirror) + 1;
        showStatus();
        if (tag <= 2)
            ops.SetMirrorKind(ctx.MirrorDirection / 2 + 1);
        else
            ops.SetMirrorKind(tag);
        // Only the mirrored copy enables the direction box and the two flips disable it;
        // acLRMirror and the diagonal leave it as it is.
        if (c == RegionCommand::acTBMirror)
            out.directionBox = 1;
        else if (tag >= 4)
            out.directionBox = 0;
        // With a selection that has both width and height, SetSelectMode(smMirror) performs the
        // mirror at once.
        tool->SetSelectMode(TSelectTool::smMirror);
        break;
    }
    case RegionCommand::ac90rec:
    case RegionCommand::ac270rec:
        if (canvasEmpty(ctx))
            return {};
        showStatus();
        out.directionBox = 0;
        tool->SetSelectMode(TSelectTool::smRotate);
        // FinishRotation closes the rotation's undo step right after the turn, so each fixed turn
        // is a step of its own and the next one does not join it.
        tool->RotateSelection(0, 0, c == RegionCommand::ac90rec ? 90 : -90);
        tool->FinishRotation();
        break;
    case RegionCommand::acRotate:
        if (canvasEmpty(ctx))
            return {};
        showStatus();
        out.directionBox = 0;
        tool->SetSelectMode(TSelectTool::smRotate);
        // Free rotation only sets the mode, which opens its undo step when the selection has width
        // and height; ran then reports whether there is a selection to turn.
        out.ran = tool->HasSelection();
        break;
    case RegionCommand::acLamao:
        showStatus();
        tool->SetSelectMode(TSelectTool::smTerry);
        break;
    case RegionCommand::acRese:
        showStatus();
        tool->SetSelectMode(TSelectTool::smOverlap);
        break;
    }
    return out;
}

bool FixedScaleCommand(PaintContext& ctx, int percent)
{
    if (!ctx.RequireDocument())
        return false;
    TSelectTool* tool = CurrentSelectTool(ctx);
    if (!tool)
        return false;
    ctx.FixedScalePercent = percent;
    ctx.FixedScale = true;
    // With FixedScale on and a selection present, SetSelectMode(smScale) runs ApplyFixedScale. On
    // refusal that function sets smMove and clears FixedScale, so both still holding afterwards
    // means the scale was applied.
    const bool had = tool->HasSelection();
    tool->SetSelectMode(TSelectTool::smScale);
    const bool scaled = had && tool->SelectMode == TSelectTool::smScale && ctx.FixedScale;
    tool->Cancel();
    // Cancel ends the selection but returns early without resetting FixedScale when there are no
    // points, so the flag is cleared here as well.
    ctx.FixedScale = false;
    if (ToolView* v = ctx.View())
        v->SetNeedRender(true);
    return scaled;
}

bool CopyCommand(PaintContext& ctx)
{
    TSelectTool* tool = CurrentSelectTool(ctx);
    return tool && ctx.DocumentOpen() && tool->CopyRegion();
}

bool CutCommand(PaintContext& ctx)
{
    TSelectTool* tool = CurrentSelectTool(ctx);
    return tool && ctx.DocumentOpen() && tool->CutRegion();
}

bool DeleteCommand(PaintContext& ctx)
{
    TSelectTool* tool = CurrentSelectTool(ctx);
    return tool && ctx.DocumentOpen() && tool->DeleteRegion();
}

bool PasteCommand(PaintContext& ctx)
{
    TSelectTool* tool = startSelectTool(ctx);
    return tool && tool->PasteClipboard(viewCorner(ctx));
}

bool SelectAllCommand(PaintContext& ctx)
{
    TSelectTool* tool = startSelectTool(ctx);
    if (!tool)
        return false;
    tool->SelectAll();
    return true;
}

bool PasteFromFileCommand(PaintContext& ctx, const QString& path)
{
    // Without a document or a path nothing happens; a file that cannot be read shows LoadPicture's
    // own error text.
    if (!ctx.RequireDocument() || path.isEmpty())
        return false;
    const bool en = ctx.EnglishInterface();
    int bits = 0;
    QString error;
    const QImage picture = LoadPicture(path, &bits, &error, en);
    if (picture.isNull()) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, en), error, Prompts::Icon::Error);
        return false;
    }
    // Only an 8-bit indexed picture is pasted; any other depth or format gets the format message.
    if (bits != 8 || picture.format() != QImage::Format_Indexed8) {
        info(ctx, PaintMsg::ImageFormatError, QString(), Prompts::Icon::Error);
        return false;
    }
    TSelectTool* tool = startSelectTool(ctx);
    return tool && tool->PastePicture(viewCorner(ctx), picture);
}

bool CopyToFileCommand(PaintContext& ctx, const QString& path)
{
    TSelectTool* tool = CurrentSelectTool(ctx);
    if (!tool || !ctx.DocumentOpen() || path.isEmpty())
        return false;
    const bool en = ctx.EnglishInterface();
    // An existing file is replaced only when the answer is Yes; any other answer ends the command
    // before the selection is read.
    if (QFileInfo::exists(path)
        && ctx.Ask().ask(PaintText(PaintMsg::CaptionInformation, en),
                         QDir::toNativeSeparators(path) + PaintText(PaintMsg::AlreadyExistReplace, en),
                         Prompts::Buttons::YesNo, Prompts::Icon::Warning)
            != Prompts::Answer::Yes)
        return false;
    QImage region;
    if (!tool->CopySelectionTo(region))
        return false;
    QString why;
    // The selection's cells are written as BMP; a failure shows the path and, when one is given,
    // the reason.
    if (!AtomicFile::writeImage(path, region, "BMP", &why)) {
        ctx.ShowError(PaintText(PaintMsg::SaveFailed, en) + QDir::toNativeSeparators(path)
                      + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    }
    return true;
}

bool PlaceTextCommand(PaintContext& ctx, const QImage& textBitmap)
{
    if (textBitmap.isNull())
        return false;
    // Unlike paste, an already current selection tool is used as it is; TBSelect runs only when
    // another tool is current.
    TSelectTool* tool = CurrentSelectTool(ctx);
    if (!tool)
        tool = startSelectTool(ctx);
    return tool && tool->PlaceText(viewCorner(ctx), textBitmap);
}
