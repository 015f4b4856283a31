/*
 * Builds the motif panel: two fixed 96×96 pictures, two edge spin boxes with a full-frame check
 * box, and a group of radio buttons for the cover source. The edge and frame widgets feed
 * Settings() and raise settingsChanged on each change. The radio group raises sourceClicked only
 * on user clicks. ShowSource sets the choice from code without raising it, so the owner can reset
 * the buttons after a click.
 */
#include "MotifPanel.h"
#include "ShellTexts.h"

#include "sockpaint/knitting/widgets/WeaveImage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

MotifPanel::MotifPanel(bool english, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panelmz"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* pictures = new QHBoxLayout;
    m_motif = new TWeaveImage(this);
    m_motif->setObjectName(QStringLiteral("MainWeaveImage"));
    m_motif->setFixedSize(96, 96);
    m_motif->setToolTip(ShellTextOf(ShellText::MotifTip, english));
    // The motif picture's double click is passed straight on as motifDoubleClicked.
    connect(m_motif, &TWeaveImage::doubleClicked, this, &MotifPanel::motifDoubleClicked);
    pictures->addWidget(m_motif);
    m_swatch = new TSwatchImage(this);
    m_swatch->setObjectName(QStringLiteral("MainWeaveImagehx"));
    m_swatch->setFixedSize(96, 96);
    m_swatch->setToolTip(ShellTextOf(ShellText::SwatchTip, english));
    pictures->addWidget(m_swatch);
    lay->addLayout(pictures);

    auto* form = new QFormLayout;
    m_left = new QSpinBox(this);
    m_left->setObjectName(QStringLiteral("EdtEdge"));
    m_right = new QSpinBox(this);
    m_right->setObjectName(QStringLiteral("RightEdtEdge"));
    for (QSpinBox* s : {m_left, m_right}) {
        // Margins run from 0 to 255: the three-digit validator limits typing to digits, and the
        // range caps the value.
        s->setRange(0, 255);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Digits only; every change counts at once.
        s->findChild<QLineEdit*>()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), s));
        // Each value change, keystroke by keystroke, raises settingsChanged.
        connect(s, &QSpinBox::valueChanged, this, &MotifPanel::settingsChanged);
    }
    auto* leftLabel = new QLabel(ShellTextOf(ShellText::LeftEdge, english), this);
    leftLabel->setObjectName(QStringLiteral("lbLeftEdge"));
    auto* rightLabel = new QLabel(ShellTextOf(ShellText::RightEdge, english), this);
    rightLabel->setObjectName(QStringLiteral("lbRightEdge"));
    form->addRow(leftLabel, m_left);
    form->addRow(rightLabel, m_right);
    lay->addLayout(form);
    m_framed = new QCheckBox(ShellTextOf(ShellText::FullFrame, english), this);
    m_framed->setObjectName(QStringLiteral("cxCheckweave"));
    connect(m_framed, &QCheckBox::toggled, this, &MotifPanel::settingsChanged);
    lay->addWidget(m_framed);

    m_sourceBox = new QGroupBox(this);
    m_sourceBox->setObjectName(QStringLiteral("fullRadioGroup"));
    auto* sl = new QVBoxLayout(m_sourceBox);
    m_source = new QButtonGroup(this);
    const QStringList items = ShellTextItems(ShellText::MotifSourceItems, english);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], m_sourceBox);
        // Each button's id equals its item index, which ShowSource and Source rely on.
        b->setObjectName(QStringLiteral("fullRadioGroupItem%1").arg(i));
        m_source->addButton(b, i);
        sl->addWidget(b);
    }
    // Starts with item 0 checked, so Source() has a value before any click.
    m_source->button(0)->setChecked(true);
    connect(m_source, &QButtonGroup::idClicked, this, &MotifPanel::sourceClicked);
    lay->addWidget(m_sourceBox);
    lay->addStretch(1);
}

CoverSettings MotifPanel::Settings() const
{
    // The fields are given in the order left margin, right margin, frame flag, matching the
    // struct's aggregate initialisation.
    return {m_left->value(), m_right->value(), m_framed->isChecked()};
}

void MotifPanel::ShowSource(int item)
{
    // An id with no button is ignored. setChecked does not emit idClicked, so this does not loop
    // back into sourceClicked.
    if (QAbstractButton* b = m_source->button(item))
        b->setChecked(true);
}

int MotifPanel::Source() const
{
    // Returns the id of the checked radio button, or -1 when none is checked.
    return m_source->checkedId();
}
