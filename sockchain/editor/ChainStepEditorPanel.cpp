/*
 * Builds the chain window's step editor column as one fixed-width vertical stack. From top to
 * bottom it holds a grid of step value spin boxes with the fan-door combo, the eight switch labels
 * built from kSwitches, four mode labels, the rotation-position frame and two feeder grids side by
 * side. kSwitches ties each switch label's object name, caption and two-language tooltip to a
 * StepSwitch bit, and switchBit reads the same table, so label index and bit always agree. The
 * constructor only creates and places controls; the window that owns the panel fills their values
 * and connects their signals.
 */
#include "ChainStepEditorPanel.h"

#include "EditorTexts.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"

#include "common/widgets/Cell.h"
#include "sockchain/chain/ChainMessages.h"
#include "sockchain/chain/ChainProgram.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// One row of the switch table: the label's object name, caption, Chinese and English tooltip, and
// the StepSwitch bit the label stands for.
struct SwitchDef {
    const char* name;
    const char* caption;
    const char* hint;
    const char* hintEn;
    uint8_t bit;
};
// Entry order is the label order: entry i becomes switchLabels[i] at grid cell (i / 4, i % 4), so
// entry 5 ("C.G") lands in row 1, column 1, and switchBit(5) returns its bit.
const SwitchDef kSwitches[TChainStepEditorPanel::SwitchCount] = {
    {"edtoil", "Oil", "加油", "Oiling", StepSwitch::Oil},
    {"edtda", " D.A", "风机", "Fan", StepSwitch::DA},
    {"edtdp", "D.P", "揿针", "Needle press", StepSwitch::DP},
    {"edtso", "S.O", "风门", "Air door", StepSwitch::SO},
    {"edtng", "E.G", "橡筋渐进", "Elastic gradual change", StepSwitch::EG},
    {"edtcg", "C.G", "菱角渐进", "Edge gradual change", StepSwitch::CG},
    {"edteg", "N.G", "针筒渐进", "Cylinder gradual change", StepSwitch::NG},
    {"edt1cj", "1C.J", "1C选针", "1C needle selection", StepSwitch::OneCJ},
};
}

// A plain table lookup with no range check, so label must be 0 .. SwitchCount - 1.
uint8_t TChainStepEditorPanel::switchBit(int label)
{
    return kSwitches[label].bit;
}

TChainStepEditorPanel::TChainStepEditorPanel(const ChainPanelParts& parts, const ChainMessages& msg, bool english,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlStep"));
    setFixedWidth(410);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto* g = new QGridLayout;
    // The action, elastic and density spin boxes run 0 .. 255, while size and speed run 0 ..
    // 65535.
    edtdzcs = ChainPanelParts::spin(QStringLiteral("edtdzcs"), 0, 255);
    edtcccs = ChainPanelParts::spin(QStringLiteral("edtcccs"), 0, 65535);
    edtsdcs = ChainPanelParts::spin(QStringLiteral("edtsdcs"), 0, 65535);
    edtxjcs = ChainPanelParts::spin(QStringLiteral("edtxjcs"), 0, 255);
    edtmd1 = ChainPanelParts::spin(QStringLiteral("edtmd1"), 0, 255);
    edtmd2 = ChainPanelParts::spin(QStringLiteral("edtmd2"), 0, 255);
    combfenm = new QComboBox;
    combfenm->setObjectName(QStringLiteral("combfenm"));
    // The combo holds exactly two items, fan door names 0 and 1 from ChainMessages, so its index
    // is 0 or 1.
    combfenm->addItems({msg.fanDoorName(0), msg.fanDoorName(1)});
    const char* hiddenNames[4] = {"edtjg1", "edtdj1", "edtjg2", "edtdj2"};
    // These four spin boxes are parented to the panel, so they are deleted with it, but they are
    // never added to a layout and are hidden, so they hold values without showing.
    for (int i = 0; i < 4; ++i) {
        hidden[i] = ChainPanelParts::spin(QString::fromLatin1(hiddenNames[i]), 0, 255);
        hidden[i]->setParent(this);
        hidden[i]->hide();
    }
    g->addWidget(parts.label(QStringLiteral("动作：")), 0, 0);
    g->addWidget(edtdzcs, 0, 1);
    g->addWidget(parts.label(QStringLiteral("尺寸：")), 0, 2);
    g->addWidget(edtcccs, 0, 3);
    g->addWidget(parts.label(QStringLiteral("速度：")), 0, 4);
    g->addWidget(edtsdcs, 0, 5);
    g->addWidget(parts.label(QStringLiteral("橡筋：")), 1, 0);
    g->addWidget(edtxjcs, 1, 1);
    g->addWidget(parts.label(QStringLiteral("密度1：")), 1, 2);
    g->addWidget(edtmd1, 1, 3);
    g->addWidget(parts.label(QStringLiteral("密度2：")), 1, 4);
    g->addWidget(edtmd2, 1, 5);
    g->addWidget(parts.label(QStringLiteral("风门：")), 2, 0);
    g->addWidget(combfenm, 2, 1);
    v->addLayout(g);

    auto* sw = new QGridLayout;
    for (int i = 0; i < SwitchCount; ++i) {
        switchLabels[i] = new TClickLabel(QString::fromLatin1(kSwitches[i].name), QString::fromLatin1(kSwitches[i].caption), this);
        // The Chinese hints are UTF-8 and need fromUtf8, while the English hints are read as
        // Latin-1.
        switchLabels[i]->setToolTip(english ? QString::fromLatin1(kSwitches[i].hintEn)
                                            : QString::fromUtf8(kSwitches[i].hint));
        sw->addWidget(switchLabels[i], i / 4, i % 4);
    }
    v->addLayout(sw);

    auto* modes = new QGridLayout;
    // Places the caption and an empty click label for mode number col, two modes per row: row col
    // / 2, caption in column (col % 2) * 2 and the label beside it, so col 3 (chain circulation)
    // goes to row 1, columns 2 and 3.
    auto mode = [&](const char* name, const QString& caption, int col) {
        auto* l = new TClickLabel(QString::fromLatin1(name), QString(), this);
        l->setMinimumWidth(90);
        modes->addWidget(parts.label(caption), col / 2, (col % 2) * 2);
        modes->addWidget(l, col / 2, (col % 2) * 2 + 1);
        return l;
    };
    edtzx = mode("edtzx", QStringLiteral("转向"), 0);
    edtxzzl = mode("edtxzzl", QStringLiteral("选针"), 1);
    edtmdxzzl = mode("edtmdxzzl", QStringLiteral("毛刀"), 2);
    edtltxh = mode("edtltxh", QStringLiteral("链条循环"), 3);
    // Columns 1 and 3 hold the mode labels, so any extra width goes to them and not to the
    // captions.
    modes->setColumnStretch(1, 1);
    modes->setColumnStretch(3, 1);
    v->addLayout(modes);

    zxPanel1 = new QFrame(this);
    zxPanel1->setObjectName(QStringLiteral("zxPanel1"));
    zxPanel1->setFrameShape(QFrame::StyledPanel);
    auto* pg = new QGridLayout(zxPanel1);
    edtwzpy = ChainPanelParts::spin(QStringLiteral("edtwzpy"), 0, 65535);
    edtzzwz = ChainPanelParts::spin(QStringLiteral("edtzzwz"), 0, 65535);
    edtfzwz = ChainPanelParts::spin(QStringLiteral("edtfzwz"), 0, 65535);
    edtxzfw = ChainPanelParts::spin(QStringLiteral("edtxzfw"), 0, 255);
    pg->addWidget(parts.label(QStringLiteral("位置偏移：")), 0, 0);
    pg->addWidget(edtwzpy, 0, 1);
    pg->addWidget(parts.label(QStringLiteral("正转位置：")), 0, 2);
    pg->addWidget(edtzzwz, 0, 3);
    pg->addWidget(parts.label(QStringLiteral("反转位置：")), 1, 0);
    pg->addWidget(edtfzwz, 1, 1);
    pg->addWidget(parts.label(QStringLiteral("选针范围：")), 1, 2);
    pg->addWidget(edtxzfw, 1, 3);
    v->addWidget(zxPanel1);

    auto* grids = new QHBoxLayout;
    // Each feeder grid has three columns and one heading row above dataRows data rows; column 1
    // carries the given heading, column 2 "Num", and the fixed width 190 keeps the two grids side
    // by side.
    auto feederGrid = [&](const char* name, int dataRows, const QString& heading) {
        auto* c = new TCell(this);
        c->setObjectName(QString::fromLatin1(name));
        c->SetColumnCount(3, 0);
        c->SetRowCount(dataRows + 1, 0);
        c->SetDisplay(true, true, true);
        c->verticalHeader()->hide();
        c->SetColumnWidth(1, 80, 0);
        c->SetColumnWidth(2, 80, 0);
        c->PutText(1, 0, 0, heading);
        c->PutText(2, 0, 0, EditorTextOf(EditorText::FeederNum, english));
        c->setFixedWidth(190);
        grids->addWidget(c);
        return c;
    };
    szCell = feederGrid("szCell", YarnRows, EditorTextOf(EditorText::YarnHeading, english));
    zzCell = feederGrid("zzCell", MainRows, EditorTextOf(EditorText::MainHeading, english));
    // Table row r (1-based) names slot r - 1, so the yarn grid names slots 0 .. 13; the yarn names
    // come from a static call, the main names from msg.
    for (int r = 1; r <= YarnRows; ++r)
        szCell->PutText(1, r, 0, ChainMessages::yarnSlotName(r - 1));
    for (int r = 1; r <= MainRows; ++r)
        zzCell->PutText(1, r, 0, msg.mainSlotName(r - 1));
    // Stretch factor 1 lets the feeder grids take the leftover height of the column.
    v->addLayout(grids, 1);
}
