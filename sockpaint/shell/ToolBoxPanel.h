#pragma once
// The tool box on the left: one button per entry of the tool table, then line
// width, fill, the row tool's direction and "单层", and the drawing-colour
// swatch. The buttons keep the table's component names.
#include "sockpaint/canvas/tools/ToolTable.h"

#include <QWidget>

class PaintContext;
class TColorButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

class ToolBoxPanel : public QWidget {
    Q_OBJECT
public:
    // Line width, fill, direction and "单层" go straight to the context.
    ToolBoxPanel(PaintContext& ctx, bool english, QWidget* parent = nullptr);

    // Shows the button of a command pressed (the group is exclusive).
    void ShowCommand(int command);
    // The selection tool hides line width and fill.
    void UpdateSelectDependentControls();
    void ShowRowToolOptions(bool shown);

    QButtonGroup* Group() const { return m_group; }
    QComboBox* LineWidth() const { return m_lineWidth; }
    QCheckBox* Fill() const { return m_fill; }
    TColorButton* WriteColor() const { return m_writeColor; }
    QLabel* WriteColorName() const { return m_writeColorName; }

signals:
    void commandClicked(ToolCommand command);

private:
    QButtonGroup* m_group = nullptr;
    QLabel* m_lineWidthLabel = nullptr;
    QComboBox* m_lineWidth = nullptr;
    QCheckBox* m_fill = nullptr;
    QComboBox* m_rowDirection = nullptr;
    QCheckBox* m_singleLayer = nullptr;
    TColorButton* m_writeColor = nullptr;
    QLabel* m_writeColorName = nullptr;
};
