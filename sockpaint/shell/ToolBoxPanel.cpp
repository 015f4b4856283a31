/*
 * Builds the left tool box from the tool table and keeps it in step with the current tool. Each
 * table entry that has a button gets a checkable button, placed in an exclusive group under the
 * entry's table index. A click emits commandClicked with that entry's command. The option controls
 * below write straight into the PaintContext. The window calls ShowCommand,
 * UpdateSelectDependentControls and ShowRowToolOptions as the tool changes.
 */
#include "ToolBoxPanel.h"
#include "ShellTexts.h"

#include "ToolIcons.h"

#include "common/widgets/ColorButton.h"
#include "sockpaint/canvas/tools/PaintContext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

ToolBoxPanel::ToolBoxPanel(PaintContext& ctx, bool en, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelTools"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const auto& list = ToolDescriptors();
    for (size_t i = 0; i < list.size(); ++i) {
        const ToolDescriptor& info = list[i];
        if (!HasToolButton(info))
            continue;
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(info.objectName));
        b->setText(QString::fromUtf8(info.caption));
        b->setToolTip(QString::fromUtf8(info.caption));
        b->setIcon(ToolIconByFile(QString::fromLatin1(info.icon)));
        b->setIconSize(QSize(18, 18));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setMinimumSize(64, 26);
        // Never narrower than icon and caption (in either language): nothing
        // is cut to "…".
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The id is the table index, not a running count, so ShowCommand can map a command back to
        // its button through the table.
        m_group->addButton(b, int(i));
        // Grid cells also come from the table index, so an entry without a button leaves its cell
        // empty. Entry 5 lands in row 2, column 1, whatever came before it.
        grid->addWidget(b, int(i) / 2, int(i) % 2);
        const ToolCommand c = info.command;
        connect(b, &QToolButton::clicked, this, [this, c] { emit commandClicked(c); });
    }
    lay->addLayout(grid);

    auto* opts = new QGridLayout;
    m_lineWidthLabel = new QLabel(ShellTextOf(ShellText::LineWidth, en), this);
    m_lineWidthLabel->setObjectName(QStringLiteral("Label5"));
    m_lineWidth = new QComboBox(this);
    m_lineWidth->setObjectName(QStringLiteral("Dxwidth"));
    for (int i = 1; i <= 10; ++i)
        m_lineWidth->addItem(QString::number(i));
    // Item i holds width i + 1, so the third item sets width 3. The connection is made after the
    // items are added, so filling the box writes nothing to the context.
    connect(m_lineWidth, &QComboBox::currentIndexChanged, this, [&ctx](int i) { ctx.SetLineWidth(i + 1); });
    m_fill = new QCheckBox(ShellTextOf(ShellText::Fill, en), this);
    m_fill->setObjectName(QStringLiteral("ckbfill"));
    connect(m_fill, &QCheckBox::toggled, this, [&ctx](bool on) { ctx.SetFilled(on); });
    opts->addWidget(m_lineWidthLabel, 0, 0);
    opts->addWidget(m_lineWidth, 0, 1);
    opts->addWidget(m_fill, 1, 0, 1, 2);
    m_rowDirection = new QComboBox(this);
    m_rowDirection->setObjectName(QStringLiteral("Radiofx"));
    m_rowDirection->addItems(ShellTextItems(ShellText::RowDirectionItems, en));
    // Index 0 ("Row", "行") and 1 ("Column", "列") are stored in RowDirection as they are.
    connect(m_rowDirection, &QComboBox::currentIndexChanged, this, [&ctx](int i) { ctx.RowDirection = i; });
    m_singleLayer = new QCheckBox(ShellTextOf(ShellText::SingleLayer, en), this);
    m_singleLayer->setObjectName(QStringLiteral("ckbsingle"));
    connect(m_singleLayer, &QCheckBox::toggled, this, [&ctx](bool on) { ctx.SingleLayer = on; });
    m_rowDirection->hide();
    m_singleLayer->hide();
    opts->addWidget(m_rowDirection, 2, 0);
    opts->addWidget(m_singleLayer, 2, 1);

    m_writeColor = new TColorButton(this);
    m_writeColor->setObjectName(QStringLiteral("BtnWriteColor"));
    m_writeColor->setFixedSize(40, 24);
    m_writeColor->setFocusPolicy(Qt::NoFocus);
    m_writeColorName = new QLabel(this);
    m_writeColorName->setObjectName(QStringLiteral("btnname"));
    opts->addWidget(m_writeColor, 3, 0);
    opts->addWidget(m_writeColorName, 3, 1);
    lay->addLayout(opts);
}

void ToolBoxPanel::ShowCommand(int command)
{
    const auto& list = ToolDescriptors();
    // A negative command stands for the pattern tool, which has no button here.
    if (command < 0) {
        // The pattern tool has no entry here: none may look active (a pressed
        // hand would hide that a click now writes control signals or motifs).
        m_group->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is off while
        // all buttons are cleared and is restored afterwards.
        for (QAbstractButton* b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    // A command with no matching entry, or whose entry has no button, leaves the group as it was.
    for (size_t i = 0; i < list.size(); ++i)
        if (int(list[i].command) == command)
            if (auto* b = m_group->button(int(i)))
                b->setChecked(true);
}

void ToolBoxPanel::UpdateSelectDependentControls()
{
    // The selection button is found by its table object name; if there is none, line width and
    // fill stay shown.
    auto* select = findChild<QAbstractButton*>(QStringLiteral("TBSelect"));
    const bool selecting = select && select->isChecked();
    m_lineWidth->setVisible(!selecting);
    m_fill->setVisible(!selecting);
    m_lineWidthLabel->setVisible(!selecting);
}

void ToolBoxPanel::ShowRowToolOptions(bool shown)
{
    m_rowDirection->setVisible(shown);
    m_singleLayer->setVisible(shown);
}
