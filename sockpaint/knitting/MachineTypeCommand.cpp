/*
 * Switches the pattern's machine model and refreshes what depends on it; any value other than 6 is
 * stored as 7.
 */
#include "MachineTypeCommand.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PatternDocument.h"

void PrepareMachineTypeCommand(PaintContext& ctx)
{
    ctx.Tools().SetCurrentTool(ToolNone);
    ctx.CanvasMode = cmHand;
}

void ApplyMachineType(PaintContext& ctx, int t)
{
    PatternDocument& doc = ctx.Document();
    t = (t == 6) ? 6 : 7;
    doc.SetMachineType(t);
    doc.BuildIndexNames();
    // The three buttons of the tuck/1F/R1 panel are pressed in turn.
    ctx.SetDrawingColor(doc.Index1F);
    ctx.SetDrawingColor(doc.IndexTuck);
    ctx.SetDrawingColor(doc.IndexR1);
    if (doc.DocumentOpen && doc.HasCanvas()) {
        doc.RenderLayer();
        doc.ShowControlColumns();
        if (ctx.View())
            ctx.View()->SetNeedRender(true);
    }
}
