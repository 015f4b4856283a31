/*
 * Builds the layer panel: six TColorButtons in a three-column grid, then four check boxes in two
 * columns with an all-layers box below them. The buttons report their layer tag from LayerTags and
 * the boxes report their index. The panel keeps no state beyond the widget pointers and leaves
 * each decision to the window.
 */
#include "LayerPanel.h"
#include "ShellTexts.h"

#include "common/widgets/ColorButton.h"
#include "sockpaint/document/PatternDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// These three arrays follow the order of LayerTags, so index i gives the name, caption and tag of
// one button.
constexpr std::array<const char*, 6> kLayerNames{"cxButtonts", "cxButtonxj", "cxButtoncs",
                                                 "cxButtonlm", "cxButtonhg", "cxButtonzs"};
constexpr std::array<const char*, 6> kLayerCaptionsZh{"添纱", "橡筋", "重色", "拉毛", "后跟", "主梭"};
constexpr std::array<const char*, 6> kLayerCaptionsEn{"yarn", "Elastic", "Overlap", "Terry", "Heel", "Main Shuttle"};
}

// Example: LayerHeel gives index 4, and any layer not listed gives 0, the first button.
int LayerPanel::ButtonOfLayer(int layer)
{
    switch (layer) {
    case LayerElastic: return 1;
    case LayerOverlap: return 2;
    case LayerTerry: return 3;
    case LayerHeel: return 4;
    case LayerMainShuttle: return 5;
    default: return 0;
    }
}

LayerPanel::LayerPanel(bool en, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelLayers"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 6, 0, 0);
    auto* title = new QLabel(ShellTextOf(ShellText::LayerTitle, en), this);
    title->setObjectName(QStringLiteral("LabelLayers"));
    lay->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto* b = new TColorButton(en ? QString::fromLatin1(kLayerCaptionsEn[i]) : QString::fromUtf8(kLayerCaptionsZh[i]),
                                   this);
        b->setObjectName(QString::fromLatin1(kLayerNames[i]));
        b->setTag(LayerTags[i]);
        b->setBackColor(Qt::white);
        b->setMinimumSize(44, 24);
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons[i] = b;
        // Index i sits at row i/3 and column i%3, so button 4 goes to row 1, column 1.
        grid->addWidget(b, int(i) / 3, int(i) % 3);
        const int tag = LayerTags[i];
        // The lambda copies the tag, not the index, and emits it.
        connect(b, &QPushButton::clicked, this, [this, tag] { emit layerButtonClicked(tag); });
    }
    lay->addLayout(grid);

    auto* boxes = new QGridLayout;
    const char* names[] = {"ckbts", "ckbxj", "ckbcs", "ckblm"};
    const char* zh[] = {"添纱", "橡筋", "重色", "拉毛"};
    const char* enc[] = {"yarn", "Elastic", "Overlap", "Terry"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QCheckBox(en ? QString::fromLatin1(enc[i]) : QString::fromUtf8(zh[i]), this);
        c->setObjectName(QString::fromLatin1(names[i]));
        m_boxes[size_t(i)] = c;
        boxes->addWidget(c, i / 2, i % 2);
        // Each box emits its index, 0 to 3, together with its new checked state.
        connect(c, &QCheckBox::clicked, this, [this, i](bool on) { emit boxClicked(i, on); });
    }
    m_all = new QCheckBox(ShellTextOf(ShellText::AllLayers, en), this);
    m_all->setObjectName(QStringLiteral("ckball"));
    // The all-layers box takes row 2, under the four boxes.
    boxes->addWidget(m_all, 2, 0);
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) { emit allClicked(on); });
    lay->addLayout(boxes);
}
