/*
 * A dialog that picks the part of a step from a two-column grid. Row 0 holds the heading, and row
 * r names part code r - 1. The constructor puts the cursor on the current code's row. A
 * double-click on a part row moves the cursor there and accepts the dialog, and partCode reads the
 * cursor row back.
 */
#include "BjwzUt.h"

#include "common/widgets/Cell.h"

#include <QVBoxLayout>

QStringList TFrmBjwz::partNames(bool english)
{
    // Both lists hold 22 names in the same order, and that order is the part code order.
    if (english)
        return {QStringLiteral("Reset"), QStringLiteral("Start"), QStringLiteral("Inside"), QStringLiteral("Elastic"),
                QStringLiteral("Weave Elastic"), QStringLiteral("Welt"), QStringLiteral("Leg"), QStringLiteral("Weave Leg"),
                QStringLiteral("Heel Upper Picker"), QStringLiteral("Heel Down Picker"), QStringLiteral("Sole Start"),
                QStringLiteral("Weave Sole"), QStringLiteral("Cross Bridge"), QStringLiteral("Toe Upper Picker"),
                QStringLiteral("Toe Down Picker"), QStringLiteral("Linking"), QStringLiteral("Heel"), QStringLiteral("End"),
                QStringLiteral("Quick Reset"), QStringLiteral("Immediately Reset"), QStringLiteral("Heel Start"),
                QStringLiteral("Heel End")};
    return {QStringLiteral("开始"), QStringLiteral("起口"), QStringLiteral("里口"), QStringLiteral("橡筋"),
            QStringLiteral("编织橡筋"), QStringLiteral("扎口"), QStringLiteral("袜筒"), QStringLiteral("编辑袜筒"),
            QStringLiteral("袜跟挑针"), QStringLiteral("袜跟掀针"), QStringLiteral("袜底开始"), QStringLiteral("编织袜底"),
            QStringLiteral("过桥"), QStringLiteral("袜头挑针"), QStringLiteral("袜头掀针"), QStringLiteral("机头线"),
            QStringLiteral("封口"), QStringLiteral("结束"), QStringLiteral("快速复位"), QStringLiteral("立即复位"),
            QStringLiteral("打跟开始"), QStringLiteral("打跟结束")};
}

TFrmBjwz::TFrmBjwz(QWidget* parent, bool english, int currentCode)
    : TChainDialog(parent, english, QStringLiteral("TFrmBjwz"), QStringLiteral("编辑步序"), QStringLiteral("Step Editor"))
{
    m_cell = new TCell(this);
    m_cell->setObjectName(QStringLiteral("zzCell"));
    m_cell->SetColumnCount(2, 0);
    // 23 rows: the heading row plus 22 parts.
    m_cell->SetRowCount(23, 0);
    m_cell->SetColumnWidth(0, 100, 0);
    m_cell->SetColumnWidth(1, 300, 0);
    m_cell->SetDisplay(true, true, true);
    m_cell->PutText(1, 0, 0, t(QStringLiteral("编辑位置"), QStringLiteral("Position")));
    const QStringList names = partNames(english);
    for (int r = 1; r <= names.size(); ++r)
        m_cell->PutText(1, r, 0, names[r - 1]);
    // The code is clamped to 0..21 and shifted past the heading row; for example, code 5 starts on
    // row 6, and -3 starts on row 1.
    m_cell->MoveCursor(1, qBound(0, currentCode, 21) + 1);
    m_cell->setMinimumSize(440, 480);
    body()->addWidget(m_cell);
    connect(m_cell, &TCell::OnMouseDClick, this, [this](int, int row) {
        // A double-click on the heading row is ignored.
        if (row >= 1) {
            m_cell->MoveCursor(1, row);
            accept();
        }
    });
}

// Clamping maps the heading row to code 0 and any row past the last to 21; for example, row 6
// gives 5.
int TFrmBjwz::partCode() const { return qBound(1, m_cell->CursorRow(), 22) - 1; }
