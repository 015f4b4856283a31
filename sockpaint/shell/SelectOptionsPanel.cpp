/*
 * Builds the selection's option panel and ties each control straight to the PaintContext; "透明"
 * also raises transparentChanged so the window can redraw the colour marks.
 */
#include "SelectOptionsPanel.h"
#include "ShellTexts.h"

#include "sockpaint/canvas/tools/PaintContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

SelectOptionsPanel::SelectOptionsPanel(PaintContext& ctx, bool en, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelSelectOptions"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_transparent = new QCheckBox(ShellTextOf(ShellText::Transparent, en), this);
    m_transparent->setObjectName(QStringLiteral("ckbtm"));
    m_colorChoice = new QCheckBox(ShellTextOf(ShellText::ColorChoice, en), this);
    m_colorChoice->setObjectName(QStringLiteral("ckbcolorsx"));
    m_directionLabel = new QLabel(ShellTextOf(ShellText::MirrorLabel, en), this);
    m_directionLabel->setObjectName(QStringLiteral("Label6"));
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("CombFx"));
    m_direction->addItems(ShellTextItems(ShellText::MirrorDirectionItems, en));
    // Index 3 is the fourth item of the list, "Right" or "右". The box has no connection yet, so
    // the context is given the same value by hand two lines down.
    m_direction->setCurrentIndex(3);
    m_direction->setEnabled(false);
    ctx.MirrorDirection = 3;
    grid->addWidget(m_transparent, 0, 0);
    grid->addWidget(m_colorChoice, 0, 1);
    grid->addWidget(m_directionLabel, 1, 0);
    grid->addWidget(m_direction, 1, 1);
    // The lambdas keep ctx by reference, so the context must outlive this panel.
    connect(m_transparent, &QCheckBox::toggled, this, [this, &ctx](bool on) {
        ctx.SetTransparentCopy(on);
        emit transparentChanged();
    });
    connect(m_colorChoice, &QCheckBox::toggled, this, [&ctx](bool on) { ctx.SetColorChoiceOn(on); });
    connect(m_direction, &QComboBox::currentIndexChanged, this, [&ctx](int i) { ctx.MirrorDirection = i; });
}
