#pragma once
// The commands that start the pattern tool: new motif, choose motif, the
// motif covers, paste pattern, the closed-area cover and the control-area
// mode. Each selects the pattern tool with the common steps of a tool command
// and sets its mode and source; the window does the rest (library dialog,
// motif panel, status text) from the returned plan.
#include <QString>

class PaintContext;
class TWeaveTool;

enum class WeaveCommand {
    NewMotif,         // ToolButton1 "新建"
    ChooseMotif,      // TBWeaveSet1 "选择模子"
    ChooseMotifImage, // double click on the motif preview
    MotifCoverArea,   // TBWeaveCover "封闭区域铺模子"
    MotifCoverColor,  // ToolButton4 "颜色铺模子"
    PastePattern,     // ToolButton2 "粘贴花样"
    AreaCover,        // dxBarButton76 "封闭区域铺花样"
    ControlArea,      // after the control-area dialog
};

// What the window does after the command.
struct WeavePlan {
    bool ran = false;           // false: no document (the message was shown) or nothing to do
    bool openChooser = false;   // show the library in choose mode
    bool showPanel = false;     // show the motif panel
    QString status;             // first status panel
};

// The cover settings of the motif panel, taken by the cover commands.
struct CoverSettings {
    int leftMargin = 0;
    int rightMargin = 0;
    bool framed = false;   // "全铺/框选"
};

// The pattern tool of the context's registry.
TWeaveTool& WeaveToolOf(PaintContext& ctx);
WeavePlan RunWeaveCommand(PaintContext& ctx, WeaveCommand c, const CoverSettings& settings = {});
// The status text of each mode in the interface language.
QString WeaveStatusText(PaintContext& ctx, WeaveCommand c);
