/*
 * Maps each EditorText id to an English and a Chinese literal, and EditorTextOf returns the one
 * for the chosen language. EditorTextItems splits the '|'-joined heading texts into a list.
 */
#include "EditorTexts.h"

namespace {

struct Pair {
    const char* english;
    const char* chinese;
};

// A switch, so a new id without its texts does not compile quietly.
Pair texts(EditorText id)
{
    // Count, or any value outside the enum, falls out of the switch to the empty pair below.
    switch (id) {
    case EditorText::MenuEdit: return {"Edit", "编辑"};
    case EditorText::MenuView: return {"View", "查看"};
    case EditorText::MenuLanguage: return {"Language", "语言"};
    case EditorText::MenuHelp: return {"Help", "帮助"};
    case EditorText::MenuExamples: return {"Examples", "示例"};
    case EditorText::StepListPosition: return {"Position", "编辑位置"};
    case EditorText::FeederNum: return {"Num", "针数"};
    case EditorText::YarnHeading: return {"Yarn", "纱嘴"};
    case EditorText::MainHeading: return {"M-M", "主嘴"};
    case EditorText::ValveListHeadings: return {"No.|Air|I/O|Ang", "序号|气阀|进出|角度"};
    case EditorText::CirculationHeadings: return {"Begin|End|Times", "开始|结束|次数"};
    case EditorText::LabelColon: return {":", "："};
    case EditorText::Count: break;
    }
    return {"", ""};
}

} // namespace

QString EditorTextOf(EditorText id, bool english)
{
    const Pair p = texts(id);
    // Both literals are read as UTF-8, which the Chinese texts need.
    return QString::fromUtf8(english ? p.english : p.chinese);
}

QStringList EditorTextItems(EditorText id, bool english)
{
    // ValveListHeadings in English gives four items: "No.", "Air", "I/O" and "Ang".
    return EditorTextOf(id, english).split(QLatin1Char('|'));
}
