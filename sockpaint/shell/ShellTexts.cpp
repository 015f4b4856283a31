/*
 * Keeps every shell text as an English and a Chinese literal side by side and returns the one for
 * the wanted language. An item list is stored as a single text and split at '|' on request, so one
 * enum id serves a whole combo box.
 */
#include "ShellTexts.h"

namespace {

// Both members point at string literals with static storage, so the pointers stay valid after
// texts returns.
struct Pair {
    const char* english;
    const char* chinese;
};

// A switch, so a new id without its texts does not compile quietly.
Pair texts(ShellText id)
{
    switch (id) {
    case ShellText::DockTools: return {"Tools", "工具箱"};
    case ShellText::DockTotalView: return {"Total View", "全图"};
    case ShellText::DockColor: return {"Color", "颜色"};
    case ShellText::DockKnittedView: return {"Knitted View", "编织效果"};
    case ShellText::MenuFile: return {"&File", "文件(&F)"};
    case ShellText::MenuEdit: return {"&Edit", "编辑(&E)"};
    case ShellText::MenuView: return {"&View", "查看(&V)"};
    case ShellText::MenuTools: return {"&Tools", "工具(&T)"};
    case ShellText::MenuKnitting: return {"&Knitting", "编织(&K)"};
    case ShellText::MenuHelp: return {"&Help", "帮助(&H)"};
    case ShellText::MenuRegionCopy: return {"Copy and move", "拷贝移动"};
    case ShellText::MenuRegionTurn: return {"Mirror and rotate", "镜像旋转"};
    case ShellText::MenuRegionColor: return {"Region colours", "区域颜色"};
    case ShellText::BarRegion: return {"Region", "区域"};
    case ShellText::BarPatternLibrary: return {"Pattern Library", "模子"};
    case ShellText::LineWidth: return {"Line Width", "线宽"};
    case ShellText::Fill: return {"Fill", "实心"};
    case ShellText::RowDirectionItems: return {"Row|Column", "行|列"};
    case ShellText::SingleLayer: return {"Single layer", "单层"};
    case ShellText::LayerTitle: return {"Layer", "图层"};
    case ShellText::AllLayers: return {"All", "全部"};
    case ShellText::Transparent: return {"Transparent", "透明"};
    case ShellText::ColorChoice: return {"Color choice", "颜色选择"};
    case ShellText::MirrorLabel: return {"Mirror", "镜像"};
    case ShellText::MirrorDirectionItems: return {"Top|Bottom|Left|Right", "上|下|左|右"};
    case ShellText::PanelTuck: return {"Tuck 1F R1", "集圈 1F R1"};
    case ShellText::PanelBlend: return {"Blend Color", "混合色"};
    case ShellText::PanelShuttle: return {"Main Shuttle", "主梭配置色"};
    case ShellText::LayerElastic: return {"Elastic", "橡筋"};
    case ShellText::LayerOverlap: return {"Overlap", "重色"};
    case ShellText::LayerTerry: return {"Terry", "拉毛"};
    case ShellText::LayerHeel: return {"Heel", "后跟"};
    case ShellText::MotifTip: return {"Double-click to select a pattern", "双击选择花样"};
    case ShellText::SwatchTip: return {"Clipboard pattern", "贴贴板花样"};
    case ShellText::LeftEdge: return {"Left Edge:", "左留边："};
    case ShellText::RightEdge: return {"Right Edge:", "右留边："};
    case ShellText::FullFrame: return {"Full/Frame", "全铺/框选"};
    case ShellText::MotifSourceItems: return {"Pattern|Image|PastBoard", "模子|图像|贴贴板"};
    case ShellText::FixedScaleHelp:
        return {"Selection fix Scaled.", "固定缩放：先选择矩形区域，点此按钮图标，选择或输入相应的缩放倍数。"};
    case ShellText::DialogPasteFrom: return {"Paste from", "粘贴来源"};
    case ShellText::DialogCopyTo: return {"Copy to", "复制到"};
    case ShellText::DialogSaveKnitted: return {"Save Knitted Picture", "保存效果图"};
    // Count is a size marker, not a text. It, and any value outside the enum, ends in the empty
    // pair below.
    case ShellText::Count: break;
    }
    return {"", ""};
}

} // namespace

QString ShellTextOf(ShellText id, bool english)
{
    const Pair p = texts(id);
    // The chosen literal is decoded as UTF-8, which the Chinese texts need; an unknown id yields
    // an empty QString.
    return QString::fromUtf8(english ? p.english : p.chinese);
}

QStringList ShellTextItems(ShellText id, bool english)
{
    // Splits the chosen text at each '|'. For example, MirrorDirectionItems in English gives
    // "Top", "Bottom", "Left" and "Right" at indexes 0 to 3. A text without '|' gives one item,
    // and an empty text gives one empty item.
    return ShellTextOf(id, english).split(QLatin1Char('|'));
}
