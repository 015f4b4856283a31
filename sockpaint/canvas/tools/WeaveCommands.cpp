/*
 * Starts the pattern tool for the knitting commands. RunWeaveCommand first checks the two quiet
 * commands against an open document. Then selectWeaveTool makes the pattern tool current through
 * the common tool-command steps and clears its frame. The switch then sets the tool's mode, source
 * and cover settings. The window acts on the returned WeavePlan; nothing here opens a dialog or a
 * panel itself.
 */
#include "WeaveCommands.h"

#include "PaintContext.h"
#include "ToolCommands.h"
#include "ToolTable.h"
#include "ToolView.h"
#include "WeaveTool.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/document/untColorMan.h"

#include <algorithm>

TWeaveTool& WeaveToolOf(PaintContext& ctx)
{
    // Throws std::bad_cast if the registry holds a different class under ToolWeave, and FindTool
    // throws if that id is not registered at all.
    return dynamic_cast<TWeaveTool&>(ctx.Tools().FindTool(ToolWeave));
}

QString WeaveStatusText(PaintContext& ctx, WeaveCommand c)
{
    switch (c) {
    case WeaveCommand::NewMotif:
        return ctx.Text("创建模子，选中需要包含当前色的图像，创建新的模子。", "Create Pattern.");
    case WeaveCommand::ChooseMotif:
    case WeaveCommand::ChooseMotifImage:
        return ctx.Text("选择模子，右下角显示模子的图像，按左键拖动即可铺模子。", "Select Pattern.");
    case WeaveCommand::ControlArea:
        return ctx.Text(" 提示：选针器动作控制", "Control Data Setting.");
    default:
        return ctx.Text("铺模子，需先选中模子，右下角显示模子的图像，根据设置按左键拖动即可铺模子，也可整幅图像铺模子。",
                        "Cover Pattern.");
    }
}

namespace {

// The common steps of a tool command for the pattern tool. False without a document.
bool selectWeaveTool(PaintContext& ctx)
{
    // The switch comes before BeginToolCommand, so the previous tool's unfinished shape is
    // committed even when the command then stops for want of a document.
    ctx.Tools().SetCurrentTool(ToolWeave);
    if (!BeginToolCommand(ctx))
        return false;
    TWeaveTool& tool = WeaveToolOf(ctx);
    // Cancel drops the corners and any stitch area saved by an earlier drag; ResetTool then sets
    // the state back to idle with no handle.
    tool.Cancel();
    tool.ResetTool();
    if (ToolView* view = ctx.View()) {
        view->SetCanvasCursor(crArrow);
        view->SetShowSelectionFrame(true);
        view->SetNeedRender(true);
    }
    // -1 rather than a ToolCommand value: the pattern tool has no tool-box button.
    emit ctx.toolCommandChanged(-1);
    return true;
}

void takeSettings(PaintContext& ctx, TWeaveTool& tool, const CoverSettings& s)
{
    // Margins are held to 0..255, so -4 becomes 0 and 300 becomes 255.
    ctx.Operations().SetCoverMargins(std::clamp(s.leftMargin, 0, 255), std::clamp(s.rightMargin, 0, 255));
    tool.Framed = s.framed;
}

} // namespace

WeavePlan RunWeaveCommand(PaintContext& ctx, WeaveCommand c, const CoverSettings& settings)
{
    WeavePlan plan;
    // The double click and the closed-area cover work on whatever is open.
    const bool quiet = c == WeaveCommand::ChooseMotifImage || c == WeaveCommand::AreaCover;
    // These two return before the tool switch, so without a document the current tool and its
    // shape stay as they are.
    if (quiet && !ctx.DocumentOpen())
        return plan;
    if (!selectWeaveTool(ctx))
        return plan;
    TWeaveTool& tool = WeaveToolOf(ctx);
    plan.ran = true;
    plan.status = WeaveStatusText(ctx, c);
    switch (c) {
    case WeaveCommand::NewMotif:
        tool.CoverSource = TWeaveTool::csMotif;
        tool.Mode = TWeaveTool::wmCreate;
        break;
    case WeaveCommand::ChooseMotif:
        tool.CoverSource = TWeaveTool::csMotif;
        tool.Mode = TWeaveTool::wmDragCover;
        plan.showPanel = true;
        plan.openChooser = true;
        break;
    case WeaveCommand::ChooseMotifImage:
        // The cover source is left as the last command set it.
        tool.Mode = TWeaveTool::wmDragCover;
        plan.openChooser = true;
        break;
    case WeaveCommand::MotifCoverArea:
    case WeaveCommand::MotifCoverColor:
        tool.CoverSource = TWeaveTool::csMotif;
        tool.ClosedArea = c == WeaveCommand::MotifCoverArea;
        takeSettings(ctx, tool, settings);
        plan.showPanel = true;
        if (!tool.MotifChosen()) {
            // Nothing to lay yet: choose a motif first.
            tool.Mode = TWeaveTool::wmDragCover;
            plan.openChooser = true;
        } else {
            tool.Mode = TWeaveTool::wmClickCover;
        }
        break;
    case WeaveCommand::PastePattern:
        tool.CoverSource = TWeaveTool::csPattern;
        takeSettings(ctx, tool, settings);
        plan.showPanel = true;
        if (ctx.Operations().GrabbedPattern().IsEmpty()) {
            // The next drag grabs the pattern.
            tool.Mode = TWeaveTool::wmCreate;
            plan.status.clear();
        } else {
            tool.Mode = TWeaveTool::wmClickCover;
        }
        break;
    // Only the mode changes here; CoverSource, ClosedArea and Framed stay as earlier commands left
    // them.
    case WeaveCommand::AreaCover:
        tool.Mode = TWeaveTool::wmClickCover;
        break;
    case WeaveCommand::ControlArea:
        tool.Mode = TWeaveTool::wmControlArea;
        break;
    }
    return plan;
}
