// The pattern editor's colour buttons, their pop-up and the layer buttons.
#include "mainunt.h"

#include "ColorBar.h"
#include "LayerPanel.h"
#include "ToolBoxPanel.h"
#include "common/widgets/ColorButton.h"
#include "sockpaint/canvas/tools/ColorMenu.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"
#include "sockpaint/knitting/untLayers.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

// ---------------------------------------------------------------- colours

void TMainfrm::paintColorButton(TColorButton* b)
{
    // The colour bar paints every button, including ones outside it: the floating panel's buttons
    // and the tool box's write-colour button.
    m_colorBar->PaintButton(b);
}

void TMainfrm::refreshColorButtons()
{
    // The bar repaints its own buttons first; slots of m_floatButtons that hold no button stay
    // null and are skipped.
    m_colorBar->RefreshButtons();
    for (TColorButton* b : m_floatButtons)
        if (b)
            paintColorButton(b);
    paintColorButton(m_toolBox->WriteColor());
}

void TMainfrm::applyMachineTypeToButtons()
{
    // The bar first adapts its buttons to the machine type. The shell's settings then take the
    // document's machine type. Only after that are all buttons repainted and the drawing colour
    // marked again on the adapted bar.
    m_colorBar->ApplyMachineType();
    m_shell->Settings().MachineType = m_ctx->Document().MachineType;
    refreshColorButtons();
    m_colorBar->MarkDrawingColor(m_ctx->DrawingColor());
}

void TMainfrm::colorButtonPressed(TColorButton* b)
{
    // With a document open, the tag chooses a layer, and the colour panels and layer widgets
    // follow the resulting edit layer. With no document open, the tag becomes the drawing colour
    // instead.
    const int tag = b->Tag();
    if (m_ctx->Document().DocumentOpen) {
        m_shell->Layers().ChooseLayer(tag, true);
        showColourPanelsFor(m_ctx->Document().EditLayer);
        syncLayerWidgets();
        m_view->update();
    } else {
        m_ctx->SetDrawingColor(tag);
    }
}

void TMainfrm::colorButtonDblClicked(TColorButton* b)
{
    const int index = b->Tag();
    // Tags 0–22 are palette colours: the chosen colour replaces the palette entry. Tags 0–20 also
    // set the document's feeder colour, so tag 21 or 22 changes only the palette. Tags 24–31 open
    // the blend dialog instead. Tag 23 and other tags go straight to the re-render.
    if (index >= 0 && index <= 22) {
        const QColor initial = QColor::fromRgb(m_ctx->Palette().GetRgb(index));
        const auto c = m_ask->chooseColor(initial);
        // A cancelled colour choice returns before anything changes or is re-rendered.
        if (!c)
            return;
        m_ctx->Palette().SetRgb(index, c->rgb());
        if (index <= 20)
            m_ctx->Document().SetFeederColor(index, c->rgb());
        m_ctx->SetDrawingColor(index);
    } else if (index >= 24 && index <= 31) {
        m_knit->BlendExecute();
        m_ctx->SetDrawingColor(index);
    }
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::buildColorMenu()
{
    m_pmColor = new QMenu(this);
    m_pmColor->setObjectName(QStringLiteral("PMColor"));
    struct Entry {
        const char* name;
        const char* caption;
        // An item of -1 sends the entry to ChangeColorIndexExecute rather than to
        // RunColorMenuItem.
        int item;   // ColorMenuItem, -1 for "更改颜色号"
        bool checkable;
    };
    static const Entry entries[] = {
        {"SetProtectColor", "保护色", int(ColorMenuItem::SetProtectColor), true},
        {"SetTransColor", "透明色", int(ColorMenuItem::SetTransColor), true},
        {"ProtectColors", "保护除此之外的所有颜色", int(ColorMenuItem::ProtectColors), false},
        {"TransColors", "透明除此之外的所有颜色", int(ColorMenuItem::TransColors), false},
        {"ClearProtectColors", "清除所有保护色", int(ColorMenuItem::ClearProtectColors), false},
        {"ClearTransColors", "清除所有透明色", int(ColorMenuItem::ClearTransColors), false},
        {"ChangeColorIndex", "更改颜色号", -1, false},
    };
    for (const Entry& e : entries) {
        QAction* a = m_pmColor->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setCheckable(e.checkable);
        if (e.item < 0) {
            // m_pmColorIndex is read when the entry fires, so it is the index colorButtonMenu
            // stored for the button the pop-up last opened on.
            connect(a, &QAction::triggered, this, [this] { ChangeColorIndexExecute(m_pmColorIndex); });
            continue;
        }
        const auto item = ColorMenuItem(e.item);
        connect(a, &QAction::triggered, this, [this, a, item] {
            // The toggles read the mark the entry showed when the menu opened
            // (triggering has flipped it already).
            const bool shownChecked = a->isCheckable() ? !a->isChecked() : false;
            RunColorMenuItem(m_ctx->Colors(), item, m_pmColorIndex, shownChecked);
            // RunColorMenuItem changes the colour manager only; the bar's protect and transparent
            // marks are refreshed here to follow it.
            m_colorBar->RefreshMarks();
        });
    }
}

void TMainfrm::colorButtonMenu(TColorButton* b, const QPoint& globalPos)
{
    // Only the low eight bits of the tag name the colour, e.g. tag 282 gives 282 & 255 = 26. That
    // index is then passed to the colour manager as uint8_t.
    m_pmColorIndex = b->Tag() & 255;
    m_pmColorButton = b;
    const TColorManager& colors = m_ctx->Colors();
    auto item = [this](const char* n) { return m_pmColor->findChild<QAction*>(QString::fromLatin1(n)); };
    // The toggles show whether this colour is in its set now.
    item("SetProtectColor")->setChecked(colors.IsProtected(uint8_t(m_pmColorIndex)));
    item("SetTransColor")->setChecked(colors.IsTransparent(uint8_t(m_pmColorIndex)));
    // The clear entries are usable only while their set holds at least one colour.
    item("ClearProtectColors")->setEnabled(colors.ProtectedCount() != 0);
    item("ClearTransColors")->setEnabled(colors.TransparentCount() != 0);
    m_pmColor->popup(globalPos);
}

void TMainfrm::ChangeColorIndexExecute(int index)
{
    (void)index;
    // The button is taken from the pop-up state before the dialog runs. It is retagged only when
    // the dialog returns a value and a button was recorded.
    TColorButton* b = m_pmColorButton;
    const auto v = m_knit->ChangeColorIndexExecute();
    if (!v || !b)
        return;
    // The button now stands for the new index; the picture is not touched.
    b->setTag(*v);
    paintColorButton(b);
    m_colorBar->RefreshMarks();
}

// ---------------------------------------------------------------- layers

void TMainfrm::showColourPanelsFor(int layer)
{
    m_colorBar->ShowPanelsFor(layer);
}

void TMainfrm::layerButtonClicked(int tag)
{
    // Unlike a colour-button press, a layer button does nothing without an open document, and it
    // uses ChooseLayer's one-argument form.
    if (!m_ctx->Document().DocumentOpen)
        return;
    m_shell->Layers().ChooseLayer(tag);
    showColourPanelsFor(m_ctx->Document().EditLayer);
    syncLayerWidgets();
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::syncLayerWidgets()
{
    const LayerBoxes& boxes = m_shell->Layers().Boxes();
    for (int i = 0; i < LayerPanel::BoxCount; ++i) {
        QCheckBox* box = m_layerPanel->Box(i);
        // Blocking keeps these programmatic changes from emitting the boxes' signals.
        QSignalBlocker block(box);
        box->setChecked(boxes.checked[size_t(i)]);
        // The overlap box stays disabled while the overlap toggle is off, even when the layer
        // state enables it.
        box->setEnabled(boxes.enabled[size_t(i)] && !(i == BoxOverlap && !m_showOverlap->isChecked()));
    }
    {
        QSignalBlocker block(m_layerPanel->AllBox());
        m_layerPanel->AllBox()->setChecked(boxes.all);
    }
    const int pressed = LayerPanel::ButtonOfLayer(m_ctx->Document().EditLayer);
    for (int i = 0; i < LayerPanel::ButtonCount; ++i)
        m_layerPanel->Button(i)->setBackColor(i == pressed && m_ctx->Document().DocumentOpen ? QColor(192, 192, 192)
                                                                                             : QColor(Qt::white));
    showColourPanelsFor(m_ctx->Document().EditLayer);
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::showLayerButtons()
{
    // Buttons 2, 4 and 5 show only while the overlap, heel and shuttle toggles are on. The same
    // states go into the shell's settings, and the resync then updates the overlap box's enabled
    // state.
    m_layerPanel->Button(2)->setVisible(m_showOverlap->isChecked());
    m_layerPanel->Button(4)->setVisible(m_showHeel->isChecked());
    m_layerPanel->Button(5)->setVisible(m_showShuttle->isChecked());
    m_shell->Settings().Csshow = m_showOverlap->isChecked();
    m_shell->Settings().Hgshow = m_showHeel->isChecked();
    m_shell->Settings().Zsshow = m_showShuttle->isChecked();
    syncLayerWidgets();
}

