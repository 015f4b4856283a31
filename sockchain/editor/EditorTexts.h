#pragma once
// The texts the chain editor's window and panels choose by language in code
// (grid headings, the Edit menu's title), in English and Chinese. Messages
// are in ChainMessages; captions the translation file covers stay out.
#include <QString>
#include <QStringList>

enum class EditorText {
    MenuEdit,
    MenuView,
    MenuLanguage,
    MenuHelp,
    MenuExamples,
    StepListPosition,
    FeederNum,
    YarnHeading,
    MainHeading,
    ValveListHeadings,     // items, '|' separated
    CirculationHeadings,   // items, '|' separated
    LabelColon,
    Count
};

QString EditorTextOf(EditorText id, bool english);
// A text that lists the headings of a grid.
QStringList EditorTextItems(EditorText id, bool english);
