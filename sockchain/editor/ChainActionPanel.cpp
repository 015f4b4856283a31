/*
 * Builds the chain window's action column from top to bottom. First comes the 8 x 10 valve
 * overview with its colour legend and tip line. Then come the 40 numbered action buttons with the
 * current-action field, the valve list Cell1 beside its five tool buttons, and the circulation
 * table Cell2. Every control is stored in a public member, indexed in build order, for the window
 * to fill and connect; no signal is connected here. Unnamed labels take their cxLabelN names from
 * the shared ChainPanelParts counter in the order they are built here.
 */
#include "ChainActionPanel.h"

#include "EditorTexts.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"

#include "common/widgets/Cell.h"
#include "common/widgets/ColorButton.h"
#include "sockchain/chain/ChainProgram.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TChainActionPanel::TChainActionPanel(const ChainPanelParts& parts, bool english, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlActions"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // The 80-valve overview.
    auto* ov = new QGroupBox(QStringLiteral("气阀"), this);
    ov->setObjectName(QStringLiteral("gbValves"));
    auto* og = new QGridLayout(ov);
    og->setSpacing(3);
    for (int r = 0; r < 8; ++r) {
        // Each overview row is labelled with its ten valves; for example row 2 reads "21 ~30".
        og->addWidget(parts.label(QStringLiteral("%1 ~%2").arg(r * 10 + 1).arg(r * 10 + 10)), r, 0);
        for (int c = 0; c < 10; ++c) {
            // Valves are 1-based row by row; for example row 2, column 4 is valve 25, stored at
            // valveShapes[24].
            const int valve = r * 10 + c + 1;
            auto* s = new TShape(QStringLiteral("shpValve%1").arg(valve), TShape::Kind::Rectangle, ov);
            s->setFixedSize(16, 18);
            s->setToolTip(QString::number(valve));
            valveShapes[size_t(valve - 1)] = s;
            og->addWidget(s, r, c + 1);
        }
    }
    // Makes a read-only, centred field whose background shows the legend colour.
    auto legend = [&](const char* name, const QString& text, const QColor& c) {
        auto* e = new QLineEdit(text, ov);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFixedWidth(50);
        e->setAlignment(Qt::AlignCenter);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, c);
        // Blue gets white text for contrast; green and red keep black.
        pal.setColor(QPalette::Text, c == ChainColours::Blue ? Qt::white : Qt::black);
        e->setPalette(pal);
        return e;
    };
    og->addWidget(legend("edtin", QStringLiteral("进"), ChainColours::Green), 0, 12);
    og->addWidget(legend("edtout", QStringLiteral("出"), ChainColours::Red), 1, 12);
    og->addWidget(legend("edtinout", QStringLiteral("进-出"), ChainColours::Blue), 2, 12);
    // Column 11 stays empty as a gap between the valve columns 1..10 and the legend in column 12.
    og->setColumnMinimumWidth(11, 12);
    auto* tipRow = new QHBoxLayout;
    tipRow->addWidget(parts.label(QStringLiteral("气阀号：")));
    edttip = new QLineEdit(ov);
    edttip->setObjectName(QStringLiteral("edttip"));
    edttip->setReadOnly(true);
    tipRow->addWidget(edttip, 1);
    // The tip line sits under the eight valve rows and spans all 13 columns.
    og->addLayout(tipRow, 8, 0, 1, 13);
    v->addWidget(ov);

    // The 40 action buttons.
    auto* acts = new QGroupBox(QStringLiteral("动作"), this);
    acts->setObjectName(QStringLiteral("gbActions"));
    auto* ag = new QGridLayout(acts);
    ag->setSpacing(2);
    for (int i = 0; i < 40; ++i) {
        auto* b = new TColorButton(QString::number(i + 1), acts);
        b->setObjectName(QStringLiteral("dzButton%1").arg(i + 1));
        b->setFixedSize(26, 22);
        b->setHoverHighlight(true);
        actionButtons[size_t(i)] = b;
        // Ten buttons per row; for example button 23 (i = 22) lands on row 2, column 2.
        ag->addWidget(b, i / 10, i % 10);
    }
    auto* dzRow = new QHBoxLayout;
    dzRow->addWidget(parts.label(QStringLiteral("当前动作号：")));
    edtdz = new QLineEdit(acts);
    edtdz->setObjectName(QStringLiteral("edtdz"));
    edtdz->setReadOnly(true);
    edtdz->setFixedWidth(60);
    dzRow->addWidget(edtdz);
    dzRow->addStretch(1);
    // The current-action row goes under the four button rows.
    ag->addLayout(dzRow, 4, 0, 1, 10);
    v->addWidget(acts);

    // The valve list of the current action with its buttons.
    auto* lr = new QHBoxLayout;
    Cell1 = new TCell(this);
    Cell1->setObjectName(QStringLiteral("Cell1"));
    Cell1->SetColumnCount(4, 0);
    // One heading row plus ValveRows data rows.
    Cell1->SetRowCount(ValveRows + 1, 0);
    Cell1->SetDisplay(true, true, true);
    // The heading list must hold at least four items, one per column.
    const QStringList heads = EditorTextItems(EditorText::ValveListHeadings, english);
    for (int c = 0; c < 4; ++c) {
        Cell1->SetColumnWidth(c, c == 0 ? 50 : 90, 0);
        Cell1->PutText(c, 0, 0, heads[c]);
    }
    Cell1->setCornerButtonEnabled(false);
    lr->addWidget(Cell1, 1);
    auto* bv = new QVBoxLayout;
    // This order fixes the valveButtons indices the window reads: 0 insert, 1 delete, 2 copy, 3
    // up, 4 down.
    const struct { const char* name; const char* text; const char* hint; } vb[5] = {
        {"addqf", "插", "插入气阀"}, {"deleteqf", "删", "删除气阀"}, {"copyqf", "复", "复制气阀"},
        {"btnundo", "↑", "上一个气阀"}, {"btnRedu", "↓", "下一个气阀"}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(vb[i].name));
        b->setText(QString::fromUtf8(vb[i].text));
        b->setToolTip(QString::fromUtf8(vb[i].hint));
        b->setAutoRaise(true);
        b->setFixedSize(30, 28);
        valveButtons[i] = b;
        bv->addWidget(b);
    }
    bv->addStretch(1);
    lr->addLayout(bv);
    // Stretch factor 1 lets the valve list take the spare height of the column.
    v->addLayout(lr, 1);

    // The circulation table.
    v->addWidget(parts.label(QStringLiteral("循环设置:")));
    Cell2 = new TCell(this);
    Cell2->setObjectName(QStringLiteral("Cell2"));
    Cell2->SetColumnCount(4, 0);
    Cell2->SetRowCount(chain::CirculationRows + 1, 0);
    Cell2->SetDisplay(true, true, true);
    const QStringList ch = EditorTextItems(EditorText::CirculationHeadings, english);
    Cell2->SetColumnWidth(0, 50, 0);
    // Column 0 gets no heading; headings 0..2 go to columns 1..3.
    for (int c = 1; c <= 3; ++c) {
        Cell2->SetColumnWidth(c, 90, 0);
        Cell2->PutText(c, 0, 0, ch[c - 1]);
    }
    Cell2->setMinimumHeight(150);
    v->addWidget(Cell2);
}
