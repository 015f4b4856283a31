#pragma once
// The texts the pattern editor's window and panels choose by language in
// code (dock titles, menu titles, labels, item lists, file-dialog captions),
// in English and Chinese. Captions the translation file covers stay out of
// here; messages of the commands are in PaintMessages.
#include <QString>
#include <QStringList>

enum class ShellText {
    DockTools,
    DockTotalView,
    DockColor,
    DockKnittedView,
    MenuFile,
    MenuEdit,
    MenuView,
    MenuTools,
    MenuKnitting,
    MenuHelp,
    MenuRegionCopy,
    MenuRegionTurn,
    MenuRegionColor,
    BarRegion,
    BarPatternLibrary,
    LineWidth,
    Fill,
    RowDirectionItems,     // items, '|' separated
    SingleLayer,
    LayerTitle,
    AllLayers,
    Transparent,
    ColorChoice,
    MirrorLabel,
    MirrorDirectionItems,  // items, '|' separated
    PanelTuck,
    PanelBlend,
    PanelShuttle,
    LayerElastic,
    LayerOverlap,
    LayerTerry,
    LayerHeel,
    MotifTip,
    SwatchTip,
    LeftEdge,
    RightEdge,
    FullFrame,
    MotifSourceItems,      // items, '|' separated
    FixedScaleHelp,
    DialogPasteFrom,
    DialogCopyTo,
    DialogSaveKnitted,
    Count
};

QString ShellTextOf(ShellText id, bool english);
// A text that lists the items of a combo box or a radio group.
QStringList ShellTextItems(ShellText id, bool english);
