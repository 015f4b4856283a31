/*
 * Wraps a QTableWidget in 1-based coordinates. Column 0 addresses the row headings, row 0 the
 * column headings and (0, 0) a corner label, so counts include that heading row and column. Items
 * are created only when a cell first gets text or a colour. m_putting is raised around each change
 * the program makes, so OnChangeCell fires only for edits by the user. Back colours are palette
 * indices, stored in the item beside the painted brush.
 */
#include "Cell.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

namespace {
// Holds the palette index, so BackColorAt() returns the index rather than a colour.
constexpr int kBackRole = Qt::UserRole + 1;
}

TCell::TCell(QWidget* parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit OnMouseLClick(section + 1, 0, Qt::LeftButton); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit OnMouseLClick(0, section + 1, Qt::LeftButton); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { emit OnMouseDClick(0, section + 1); });
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Writes made by the program set m_putting and are not reported.
        if (m_putting || !it || it->row() < 0)
            return;
        emit OnChangeCell(it->column() + 1, it->row() + 1, it->text());
    });
}

// Counts include the heading: SetColumnCount(5) makes 4 data columns; 0 or 1 makes none.
void TCell::SetColumnCount(int count, int) { setColumnCount(qMax(0, count - 1)); }
void TCell::SetRowCount(int count, int) { setRowCount(qMax(0, count - 1)); }
int TCell::ColumnCount(int) const { return columnCount() + 1; }
int TCell::RowCount(int) const { return rowCount() + 1; }

void TCell::InsertGridRows(int row, int count, int)
{
    if (count <= 0)
        return;
    // row is the 1-based place of the first new row, clamped: with 3 rows, row 10 appends and row
    // 0 inserts at the top.
    const int at = qBound(0, row - 1, rowCount());
    for (int i = 0; i < count; ++i)
        insertRow(at);
}

void TCell::DeleteGridRows(int row, int count, int)
{
    if (row < 1)
        return;
    // Later rows shift up into the same place; with 3 rows, row 2 and count 5 remove rows 2 and 3
    // only.
    for (int i = 0; i < count && row - 1 < rowCount(); ++i)
        removeRow(row - 1);
}

bool TCell::inGrid(int col, int row) const
{
    return col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount();
}

QTableWidgetItem* TCell::cell(int col, int row, bool create)
{
    if (!inGrid(col, row))
        return nullptr;
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it && create) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignCenter);
        // Restored rather than cleared, since a caller may already have raised it.
        const bool was = m_putting;
        m_putting = true;
        setItem(row - 1, col - 1, it);
        m_putting = was;
    }
    return it;
}

const QTableWidgetItem* TCell::cell(int col, int row) const
{
    return inGrid(col, row) ? item(row - 1, col - 1) : nullptr;
}

void TCell::PutText(int col, int row, int, const QString& text)
{
    const bool was = m_putting;
    m_putting = true;
    if (row == 0 && col == 0) {
        // The corner heading ("序号" over the row numbers) is drawn by a label:
        // the table's own corner is a button that cannot show a text.
        if (!m_corner) {
            m_corner = new QLabel(this);
            m_corner->setObjectName(QStringLiteral("cornerHeading"));
            m_corner->setAlignment(Qt::AlignCenter);
            m_corner->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_corner->setText(text);
        updateGeometries();
    } else if (row == 0 && col >= 1 && col <= columnCount()) {
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
    } else if (col == 0 && row >= 1 && row <= rowCount()) {
        setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
    } else if (QTableWidgetItem* it = cell(col, row, !text.isEmpty())) {
        it->setText(text);
    }
    m_putting = was;
}

void TCell::PutNumber(int col, int row, int sheet, double value)
{
    // Up to 15 significant digits: 0.1 gives "0.1", 1e20 gives "1e+20".
    PutText(col, row, sheet, QString::number(value, 'g', 15));
}

QString TCell::TextAt(int col, int row, int) const
{
    if (row == 0 && col == 0)
        return m_corner ? m_corner->text() : QString();
    if (row == 0 && col >= 1 && col <= columnCount()) {
        const QTableWidgetItem* h = horizontalHeaderItem(col - 1);
        return h ? h->text() : QString();
    }
    if (col == 0 && row >= 1 && row <= rowCount()) {
        const QTableWidgetItem* h = verticalHeaderItem(row - 1);
        // A row heading with no item of its own reads as its row number.
        return h ? h->text() : QString::number(row);
    }
    const QTableWidgetItem* it = cell(col, row);
    return it ? it->text() : QString();
}

double TCell::NumberAt(int col, int row, int sheet) const
{
    bool ok = false;
    // Surrounding blanks are trimmed; text that is not a number reads as 0.
    const double v = TextAt(col, row, sheet).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

int TCell::PaletteIndexOf(QRgb rgb, int add)
{
    // Alpha is dropped so colours compare by RGB; an index is the colour's position in order of
    // first use.
    rgb &= 0xFFFFFF;
    for (size_t i = 0; i < m_palette.size(); ++i)
        if (m_palette[i] == rgb)
            return int(i);
    if (!add)
        return -1;
    m_palette.push_back(rgb);
    return int(m_palette.size() - 1);
}

QColor TCell::colorOfIndex(int colour) const
{
    if (colour >= 0 && size_t(colour) < m_palette.size())
        return QColor(QRgb(0xFF000000u | m_palette[size_t(colour)]));
    return QColor(Qt::white);
}

void TCell::PutBackColor(int col, int row, int, int colour)
{
    QTableWidgetItem* it = cell(col, row, true);
    if (!it)
        return;
    const bool was = m_putting;
    m_putting = true;
    it->setData(kBackRole, colour);
    // White removes the brush, so the style's own background shows.
    if (colour == White)
        it->setData(Qt::BackgroundRole, QVariant());
    else
        it->setBackground(colorOfIndex(colour));
    m_putting = was;
}

int TCell::BackColorAt(int col, int row, int) const
{
    const QTableWidgetItem* it = cell(col, row);
    if (!it)
        return White;
    const QVariant v = it->data(kBackRole);
    // A cell with no index stored reads as White.
    return v.isValid() ? v.toInt() : White;
}

void TCell::SetColumnWidth(int col, int width, int)
{
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else if (col >= 1 && col <= columnCount())
        setColumnWidth(col - 1, width);
}

// With no current cell, both return 0.
int TCell::CursorColumn() const { return currentColumn() + 1; }
int TCell::CursorRow() const { return currentRow() + 1; }

void TCell::MoveCursor(int col, int row)
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    // Clamped into the grid: MoveCursor(0, 0) selects the first cell.
    setCurrentCell(qBound(1, row, rowCount()) - 1, qBound(1, col, columnCount()) - 1);
}

void TCell::ClearCells(int col1, int row1, int col2, int row2, int)
{
    const bool was = m_putting;
    m_putting = true;
    // The range is clamped to the grid; deleting the item drops text and colour, so the cell reads
    // empty and White.
    for (int r = qMax(1, row1); r <= qMin(row2, rowCount()); ++r)
        for (int c = qMax(1, col1); c <= qMin(col2, columnCount()); ++c)
            delete takeItem(r - 1, c - 1);
    m_putting = was;
}

void TCell::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (!m_corner)
        return;
    // The label shows only when both headings are visible and it has a text; it covers the corner
    // button and is raised above it.
    const bool shown = horizontalHeader()->isVisible() && verticalHeader()->isVisible() && !m_corner->text().isEmpty();
    m_corner->setVisible(shown);
    if (shown) {
        m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
        m_corner->raise();
    }
}

void TCell::SetDisplay(bool gridLines, bool headings, bool rowSelect)
{
    setShowGrid(gridLines);
    horizontalHeader()->setVisible(headings);
    verticalHeader()->setVisible(headings);
    updateGeometries();
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TCell::SetEditable(bool editable)
{
    // With editing on, a user's edit reaches itemChanged with m_putting false and becomes
    // OnChangeCell.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void TCell::mousePressEvent(QMouseEvent* e)
{
    QTableWidget::mousePressEvent(e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    // Buttons and modifiers go out together in one int, e.g. the left button with Shift held.
    if (idx.isValid() && e->button() == Qt::LeftButton)
        emit OnMouseLClick(idx.column() + 1, idx.row() + 1, int(e->buttons() | e->modifiers()));
}

void TCell::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableWidget::mouseDoubleClickEvent(e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    // Only left double clicks on a cell; double clicks on a row heading come from the header's
    // signal.
    if (idx.isValid() && e->button() == Qt::LeftButton)
        emit OnMouseDClick(idx.column() + 1, idx.row() + 1);
}
