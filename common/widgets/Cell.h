#pragma once
// TCell: the small spreadsheet grid both programs use for their tables.
//
// Cells are addressed (column, row) with heading column 0 and heading row 0;
// data cells start at (1, 1); (0, 0) is the corner heading over the row numbers. Counts include the heading column and row. The
// headings are the table's own header sections, so they stay in view while
// the data scrolls. Background colours go through a small palette so that a
// colour read back compares equal to the index handed out for it.
#include <QRgb>
#include <QTableWidget>

class QLabel;
#include <vector>

class TCell : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int White = 0xFFFFFF;

    explicit TCell(QWidget* parent = nullptr);

    void SetColumnCount(int count, int sheet = 0);
    void SetRowCount(int count, int sheet = 0);
    int ColumnCount(int sheet = 0) const;
    int RowCount(int sheet = 0) const;
    // Rows from `row` on move down by `count`; the row count grows.
    void InsertGridRows(int row, int count, int sheet = 0);
    // Rows below the removed ones move up; the row count shrinks.
    void DeleteGridRows(int row, int count, int sheet = 0);

    // Empty text clears the cell. Cells outside the grid are ignored.
    void PutText(int col, int row, int sheet, const QString& text);
    void PutNumber(int col, int row, int sheet, double value);
    QString TextAt(int col, int row, int sheet = 0) const;
    // 0 for an empty cell or a text that is not a number.
    double NumberAt(int col, int row, int sheet = 0) const;

    // `colour` is an index from PaletteIndexOf, or White.
    void PutBackColor(int col, int row, int sheet, int colour);
    int BackColorAt(int col, int row, int sheet = 0) const;
    // A stable index for one RGB value; with add = 0 an unknown colour gives -1.
    int PaletteIndexOf(QRgb rgb, int add = 1);
    QColor colorOfIndex(int colour) const;

    void SetColumnWidth(int col, int width, int sheet = 0);
    int CursorColumn() const;
    int CursorRow() const;
    void MoveCursor(int col, int row);
    // Empties the block of data cells (col1, row1) .. (col2, row2) inclusive:
    // text and background.
    void ClearCells(int col1, int row1, int col2, int row2, int sheet = 0);

    // The three display switches applied once at set-up: grid lines, the
    // heading row and column, and whole-row selection.
    void SetDisplay(bool gridLines, bool headings, bool rowSelect);
    // Whether the user may type into data cells (OnChangeCell reports it).
    void SetEditable(bool editable);

signals:
    void OnMouseLClick(int col, int row, int buttons);
    void OnMouseDClick(int col, int row);
    void OnChangeCell(int col, int row, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void updateGeometries() override;

private:
    QTableWidgetItem* cell(int col, int row, bool create);
    const QTableWidgetItem* cell(int col, int row) const;
    bool inGrid(int col, int row) const;

    std::vector<QRgb> m_palette;
    QLabel* m_corner = nullptr;
    bool m_putting = false;
};
