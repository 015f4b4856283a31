/*
 * Builds the chain window's step column: read-only fields for step count and current step, a spin
 * box for total needles, the step list grid, and a row of five flat buttons (add, delete, copy,
 * up, down). It only creates and places controls; the window fills them and connects the buttons.
 */
#include "ChainStepPanel.h"

#include "EditorTexts.h"
#include "ChainPanelParts.h"

#include "common/widgets/Cell.h"
#include "sockchain/chain/ChainProgram.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TChainStepPanel::TChainStepPanel(const ChainPanelParts& parts, bool english, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSteps"));
    setFixedWidth(340);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto* g = new QGridLayout;
    // Total needles runs 0 .. chain::MaxTotalNeedles and starts at 144.
    edtzs = ChainPanelParts::spin(QStringLiteral("edtzs"), 0, chain::MaxTotalNeedles, 144);
    edtbz = new QLineEdit;
    edtbz->setObjectName(QStringLiteral("edtbz"));
    // Step count and current step are read-only here, so only the window's code sets them.
    edtbz->setReadOnly(true);
    edtcbx = new QLineEdit;
    edtcbx->setObjectName(QStringLiteral("edtcbx"));
    edtcbx->setReadOnly(true);
    g->addWidget(parts.label(QStringLiteral("总针数："), QStringLiteral("cxLabel2")), 0, 0);
    g->addWidget(edtzs, 0, 1);
    g->addWidget(parts.label(QStringLiteral("总步骤："), QStringLiteral("cxLabel3")), 1, 0);
    g->addWidget(edtbz, 1, 1);
    g->addWidget(parts.label(QStringLiteral("当前步序："), QStringLiteral("cxLabel1")), 2, 0);
    g->addWidget(edtcbx, 2, 1);
    v->addLayout(g);

    bjCell = new TCell;
    bjCell->setObjectName(QStringLiteral("bjCell"));
    bjCell->SetColumnCount(3, 0);
    // 51 rows is the heading row plus 50 step rows; column 1 is hidden but keeps its text, so the
    // part code stays readable by code.
    bjCell->SetRowCount(51, 0);
    bjCell->SetColumnWidth(0, 60, 0);
    bjCell->SetColumnWidth(1, 250, 0);
    bjCell->setColumnHidden(1, true); // the part code rides along, unseen
    bjCell->SetDisplay(true, true, true);
    bjCell->PutText(1, 0, 0, EditorTextOf(EditorText::StepListPosition, english));
    v->addWidget(bjCell, 1);

    auto* buttons = new QHBoxLayout;
    // Each button shows the same Chinese text as caption and tooltip, and the buttons are added
    // left to right in creation order.
    auto flat = [&](const char* name, const QString& zh) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(zh);
        b->setToolTip(zh);
        b->setAutoRaise(true);
        b->setMinimumWidth(56);
        buttons->addWidget(b);
        return b;
    };
    addButton = flat("addbjwz", QStringLiteral("添加"));
    deleteButton = flat("cxButton2", QStringLiteral("删除"));
    copyButton = flat("cxButton4", QStringLiteral("复制"));
    upButton = flat("cxButton8", QStringLiteral("向上"));
    downButton = flat("cxButton9", QStringLiteral("向下"));
    v->addLayout(buttons);
}
