/*
 * Builds the colour bar as a row of fixed-size captioned panels and places 50 TColorButtons and a
 * ground-colour button in them. Each button's tag holds its palette index. PaintButton,
 * RefreshButtons and RefreshMarks read colours, names and marks for those indices from the
 * PaintContext. ApplyMachineType and ShowPanelsFor switch tags and visibility when the document,
 * the machine type or the layer changes. Presses, double clicks and right clicks leave the bar as
 * signals that carry the button.
 */
#include "ColorBar.h"
#include "ShellTexts.h"

#include "common/widgets/ColorButton.h"
#include "sockpaint/canvas/tools/ColorMenu.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {
// Each panel is 48 pixels high with its caption across the top; the buttons go beneath it, at y
// 25.
QWidget* makePanel(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedSize(width, 48);
    p->setAutoFillBackground(true);
    auto* l = new QLabel(caption, p);
    l->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    l->setGeometry(5, 3, width - 10, 18);
    return p;
}
}

ColorBar::ColorBar(PaintContext& ctx, bool en, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_english(en)
{
    setObjectName(QStringLiteral("PanelColors"));
    setFixedHeight(52);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(4);
    m_layerColorPanel = makePanel(this, "PanelLayerColor", QStringLiteral("1F"), 66);
    // findChild runs before any button is placed in the panel, so the only QLabel it can find is
    // the caption.
    m_layerLabel = m_layerColorPanel->findChild<QLabel*>();
    m_groundColor = new TColorButton(m_layerColorPanel);
    m_groundColor->setObjectName(QStringLiteral("groundcolor"));
    m_groundColor->setGeometry(40, 25, 20, 20);
    m_groundColor->setFocusPolicy(Qt::NoFocus);
    // The ground colour sets the drawing colour to Index1F directly and does not emit
    // colorPressed.
    connect(m_groundColor, &QPushButton::pressed, this, [this] { m_ctx.SetDrawingColor(m_ctx.Document().Index1F); });
    lay->addWidget(m_layerColorPanel);
    m_tuckPanel = makePanel(this, "PanelTuck", ShellTextOf(ShellText::PanelTuck, en), 90);
    lay->addWidget(m_tuckPanel);
    for (int f = 0; f < 6; ++f) {
        const QByteArray name = "Panel" + QByteArray::number(f + 1) + "C";
        m_feederPanels[size_t(f)] = makePanel(this, name.constData(), QString::number(f + 1) + QStringLiteral("C"), 76);
        lay->addWidget(m_feederPanels[size_t(f)]);
    }
    m_blendPanel = makePanel(this, "PanelBlend", ShellTextOf(ShellText::PanelBlend, en), 190);
    lay->addWidget(m_blendPanel);
    m_shuttlePanel = makePanel(this, "PanelShuttle", ShellTextOf(ShellText::PanelShuttle, en), 210);
    lay->addWidget(m_shuttlePanel);
    lay->addStretch(1);
    createButtons();
}

void ColorBar::createButtons()
{
    // Chooses each button's panel, x position and tag from its number j. Buttons 0..2 share x 40
    // in the layer panel with tags 128, 64 and 32, and one of them shows per layer. Buttons 3..5
    // go into the tuck panel at x 5, 35 and 65. Buttons 6..23 go three to each feeder panel: j 10
    // lands in panel (10-6)/3 = 1 ("2C"), at x 28, with tag 4. Button 24 shares the layer spot
    // with tag 23. Blend buttons 25..32 carry tags 24..31. Buttons 33..49 keep j as the tag,
    // except 48 with tag 100 and 49 with tag 255.
    for (int j = 0; j < ButtonCount; ++j) {
        QWidget* parent = this;
        int left = 0;
        int tag = j;
        if (j <= 2) {
            parent = m_layerColorPanel;
            left = 40;
            tag = std::array<int, 3>{128, 64, 32}[size_t(j)];
        } else if (j <= 5) {
            parent = m_tuckPanel;
            left = 5 + 30 * (j - 3);
        } else if (j <= 23) {
            parent = m_feederPanels[size_t((j - 6) / 3)];
            left = std::array<int, 3>{5, 28, 51}[size_t((j - 6) % 3)];
            tag = j - 6;
        } else if (j == 24) {
            parent = m_layerColorPanel;
            left = 40;
            tag = 23;
        } else if (j <= 32) {
            parent = m_blendPanel;
            left = 5 + 23 * (j - 25);
            tag = j - 1;
        } else if (j <= 39) {
            parent = m_shuttlePanel;
            left = 5 + 30 * (j - 33);
            tag = j;
        } else if (j <= 47) {
            tag = j;
        } else {
            tag = j == 48 ? 100 : 255;
        }
        auto* b = new TColorButton(parent);
        b->setObjectName(QStringLiteral("ColorButton") + QString::number(j));
        b->setTag(tag);
        b->setGeometry(left, 25, 20, 20);
        b->setFocusPolicy(Qt::NoFocus);
        // The layer, blend and 40..49 buttons start hidden. ShowPanelsFor and ApplyMachineType
        // show the ones that apply.
        if (j >= 40 || (j >= 25 && j <= 32) || j <= 2 || j == 24)
            b->hide();
        m_buttons[size_t(j)] = b;
        // Each lambda captures its own button, so one set of signals serves all 50 buttons.
        connect(b, &QPushButton::pressed, this, [this, b] { emit colorPressed(b); });
        connect(b, &TColorButton::OnDblClick, this, [this, b] { emit colorDoubleClicked(b); });
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, b](const QPoint& pos) { emit colorMenuRequested(b, b->mapToGlobal(pos)); });
    }
}

void ColorBar::PaintButton(TColorButton* b) const
{
    // Masking with 255 keeps the index within 0..255, both here for the palette and below for
    // IndexNames.
    const QColor c = QColor::fromRgb(m_ctx.Palette().GetRgb(b->Tag() & 255));
    b->setBackColor(c);
    // Weighted luminance picks the contrast. Pure red gives 76.5, which is at most 128, so a white
    // shadow and black text. Pure green gives 150.45, so a black shadow and white text.
    const double lum = 0.3 * c.red() + 0.59 * c.green() + 0.11 * c.blue();
    b->setTextShadow(std::nearbyint(lum) <= 128 ? QColor(Qt::white) : QColor(Qt::black));
    b->setForeColor(std::nearbyint(lum) <= 128 ? QColor(Qt::black) : QColor(Qt::white));
    b->setToolTip(m_ctx.Document().IndexNames[size_t(b->Tag() & 255)]);
}

void ColorBar::RefreshMarks()
{
    for (TColorButton* b : m_buttons)
        if (b)
            b->setText(ColorMarkText(m_ctx.Colors(), b->Tag() & 255));
    // The ground colour is not in m_buttons, so its mark is set separately.
    if (m_groundColor)
        m_groundColor->setText(ColorMarkText(m_ctx.Colors(), m_groundColor->Tag() & 255));
}

void ColorBar::MarkDrawingColor(int index)
{
    bool marked = false;
    for (TColorButton* b : m_buttons) {
        if (!b)
            continue;
        // Only the first button whose tag matches is marked; every later match, and every other
        // button, is cleared.
        const bool on = !marked && (b->Tag() & 255) == (index & 255);
        b->setMarked(on);
        marked = marked || on;
    }
}

void ColorBar::RefreshButtons()
{
    for (TColorButton* b : m_buttons)
        if (b)
            PaintButton(b);
    if (m_groundColor) {
        // Index1F can change with the document, so the tag is refreshed before painting.
        m_groundColor->setTag(m_ctx.Document().Index1F);
        PaintButton(m_groundColor);
    }
    RefreshMarks();
}

void ColorBar::ApplyMachineType()
{
    const PatternDocument& doc = m_ctx.Document();
    // The tuck panel's buttons take their indices from the document.
    m_buttons[3]->setTag(doc.IndexTuck);
    m_buttons[4]->setTag(doc.Index1F);
    m_buttons[5]->setTag(doc.IndexR1);
    const bool six = doc.MachineType == 6;
    // Buttons 21..23 are the 6C panel's, since (21-6)/3 = 5; a type-6 machine hides them.
    for (int j = 21; j <= 23; ++j)
        m_buttons[size_t(j)]->setVisible(!six);
    // The 6C panel reappears only when feeder panels are currently shown, which is judged from the
    // 1C panel.
    m_feederPanels[5]->setVisible(!six && m_feederPanels[0]->isVisible());
    // Blend and main-shuttle buttons show when their colour is defined.
    for (int k = 1; k <= 8; ++k)
        m_buttons[size_t(24 + k)]->setVisible(doc.BlendDefined(k));
    for (int i = 1; i <= 7; ++i)
        m_buttons[size_t(32 + i)]->setVisible(doc.MainShuttleDefined(i));
}

void ColorBar::ShowPanelsFor(int layer)
{
    const bool colours = layer == LayerColors;
    const bool six = m_ctx.Document().MachineType == 6;
    for (size_t f = 0; f < m_feederPanels.size(); ++f)
        m_feederPanels[f]->setVisible(colours && !(six && f == 5));
    m_tuckPanel->setVisible(colours);
    m_blendPanel->setVisible(colours);
    m_shuttlePanel->setVisible(layer == LayerMainShuttle);
    // The layer panel shows on every layer except main shuttle. Inside it, the ground colour shows
    // only for colours, and each of buttons 0, 1, 2 and 24 shows on one layer.
    m_layerColorPanel->setVisible(layer != LayerMainShuttle);
    m_groundColor->setVisible(colours);
    m_buttons[0]->setVisible(layer == LayerElastic);
    m_buttons[1]->setVisible(layer == LayerOverlap);
    m_buttons[2]->setVisible(layer == LayerTerry);
    m_buttons[24]->setVisible(layer == LayerHeel);
    const bool en = m_english;
    // The caption stays "1F" for any layer without a special name.
    QString label = QStringLiteral("1F");
    if (layer == LayerElastic)
        label = ShellTextOf(ShellText::LayerElastic, en);
    else if (layer == LayerOverlap)
        label = ShellTextOf(ShellText::LayerOverlap, en);
    else if (layer == LayerTerry)
        label = ShellTextOf(ShellText::LayerTerry, en);
    else if (layer == LayerHeel)
        label = ShellTextOf(ShellText::LayerHeel, en);
    m_layerLabel->setText(label);
}
