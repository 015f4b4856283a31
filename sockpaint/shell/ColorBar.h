#pragma once
// The colour bar below the canvas: the layer colour panel with "1F", tuck,
// the feeder panels 1C .. 6C, blend and main-shuttle colours, holding the 50
// colour buttons ("ColorButton0" .. "ColorButton49"; 40 .. 49 stay hidden).
// It paints the buttons from the palette and shows the panels of a layer;
// presses and double clicks go to the window.
#include <QWidget>

#include <array>

class PaintContext;
class TColorButton;
class QLabel;

class ColorBar : public QWidget {
    Q_OBJECT
public:
    ColorBar(PaintContext& ctx, bool english, QWidget* parent = nullptr);

    static constexpr int ButtonCount = 50;
    TColorButton* Button(int j) const { return m_buttons[size_t(j)]; }

    // Background, text colour and hint of a button from its palette index.
    void PaintButton(TColorButton* b) const;
    // Every button of the bar (and the ground colour) after a palette change.
    void RefreshButtons();
    // The marks of the bar's buttons: "P" protected, "T" transparent
    // (after the pop-up menu, a tool switch or the "透明" box).
    void RefreshMarks();
    // Tuck, 1F and R1 indices, the 7C buttons and the used blend colours
    // after a machine-type change or a new document.
    void ApplyMachineType();
    // Marks the button of the drawing colour (the first one that carries it).
    void MarkDrawingColor(int index);
    // Which panels and buttons a layer shows, and the layer label.
    void ShowPanelsFor(int layer);

signals:
    void colorPressed(TColorButton* button);
    void colorDoubleClicked(TColorButton* button);
    // A right click on a button: the window shows the pop-up PMColor there.
    void colorMenuRequested(TColorButton* button, const QPoint& globalPos);

private:
    void createButtons();

    PaintContext& m_ctx;
    bool m_english;
    std::array<TColorButton*, ButtonCount> m_buttons{};
    std::array<QWidget*, 6> m_feederPanels{};
    QWidget* m_tuckPanel = nullptr;
    QWidget* m_layerColorPanel = nullptr;
    QWidget* m_blendPanel = nullptr;
    QWidget* m_shuttlePanel = nullptr;
    QLabel* m_layerLabel = nullptr;
    TColorButton* m_groundColor = nullptr;
};
