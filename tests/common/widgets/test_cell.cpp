/*
 * Tests TCell, a table widget addressed as column then row, where 0 is the heading row or column,
 * so TCell cell (c, r) is the Qt item at row r-1, column c-1. TCell's own counts include the
 * headings, while Qt's counts do not. Data calls put text, numbers and palette colours into cells.
 * The cursor and the click signals report one-based cells, and OnChangeCell fires for edits made
 * through the item but not for calls from code.
 */
#include "common/widgets/Cell.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Widgets need an application object before the first fixture is built.
class QtEnvironment : public ::testing::Environment {
public:
    // QApplication keeps references to argc and argv, so both are static and outlive it; an
    // existing instance is reused.
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_common_widgets";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_app = new QApplication(argc, argv);
    }
private:
    QApplication* m_app = nullptr;
};
// Registering at static initialisation makes Google Test run SetUp before the first fixture
// constructs a TCell.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct CellTest : ::testing::Test {
    TCell cell;
    // Both sizes include the heading row and column; the third argument is 0 here as in every call
    // in these tests.
    void grid(int cols, int rows)
    {
        cell.SetColumnCount(cols, 0);
        cell.SetRowCount(rows, 0);
    }
};
}

TEST_F(CellTest, CountsIncludeTheHeadings)
{
    grid(5, 28);
    EXPECT_EQ(cell.ColumnCount(), 5);
    EXPECT_EQ(cell.RowCount(0), 28);
    EXPECT_EQ(cell.columnCount(), 4);
    // grid(5, 28) gives 4 data columns and 27 data rows in Qt's own counts.
    EXPECT_EQ(cell.rowCount(), 27);
}

TEST_F(CellTest, TextNumbersAndHeadings)
{
    grid(4, 4);
    cell.PutText(1, 0, 0, QStringLiteral("序号"));
    // Column 0 is the row heading, so this sets the heading of row 2.
    cell.PutText(0, 2, 0, QStringLiteral("1C"));
    cell.PutText(2, 3, 0, QStringLiteral("IN"));
    cell.PutNumber(3, 1, 0, 999);
    EXPECT_EQ(cell.TextAt(1, 0), QStringLiteral("序号"));
    EXPECT_EQ(cell.TextAt(0, 2), QStringLiteral("1C"));
    EXPECT_EQ(cell.TextAt(0, 3), QStringLiteral("3")); // untouched heading shows the row number
    EXPECT_EQ(cell.TextAt(2, 3), QStringLiteral("IN"));
    EXPECT_EQ(cell.TextAt(3, 1), QStringLiteral("999"));
    EXPECT_EQ(cell.NumberAt(3, 1), 999.0);
    // Empty and non-numeric cells read as 0; empty text clears.
    EXPECT_EQ(cell.NumberAt(1, 1), 0.0);
    // IN does not parse as a number, so it reads as 0 like an empty cell.
    EXPECT_EQ(cell.NumberAt(2, 3), 0.0);
    cell.PutText(2, 3, 0, QString());
    EXPECT_TRUE(cell.TextAt(2, 3).isEmpty());
    // Outside the grid nothing happens and nothing crashes.
    cell.PutText(9, 9, 0, QStringLiteral("x"));
    EXPECT_TRUE(cell.TextAt(9, 9).isEmpty());
}

TEST_F(CellTest, InsertAndDeleteRowsMoveTheRowsBelow)
{
    grid(2, 5);
    for (int r = 1; r <= 4; ++r)
        cell.PutNumber(1, r, 0, r);
    // Two rows inserted at row 2 push old rows 2 to 4 down to rows 4 to 6, so RowCount goes from 5
    // to 7.
    cell.InsertGridRows(2, 2, 0);
    EXPECT_EQ(cell.RowCount(), 7);
    EXPECT_EQ(cell.TextAt(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(cell.TextAt(1, 2).isEmpty());
    EXPECT_TRUE(cell.TextAt(1, 3).isEmpty());
    EXPECT_EQ(cell.TextAt(1, 4), QStringLiteral("2"));
    cell.DeleteGridRows(2, 2, 0);
    EXPECT_EQ(cell.RowCount(), 5);
    EXPECT_EQ(cell.TextAt(1, 2), QStringLiteral("2"));
    cell.DeleteGridRows(4, 10, 0); // more than there are: stops at the end
    // From row 4 on only that one row exists, so the count drops by one and row 3 keeps its value.
    EXPECT_EQ(cell.RowCount(), 4);
    EXPECT_EQ(cell.TextAt(1, 3), QStringLiteral("3"));
}

TEST_F(CellTest, BackColourRoundTripsThroughThePalette)
{
    grid(3, 3);
    // With a second argument of 1 an unknown colour gets an index and asking again returns the
    // same index; with 0 an unknown colour gives -1.
    const int green = cell.PaletteIndexOf(qRgb(0, 255, 0), 1);
    const int red = cell.PaletteIndexOf(qRgb(255, 0, 0), 1);
    EXPECT_NE(green, red);
    EXPECT_EQ(cell.PaletteIndexOf(qRgb(0, 255, 0), 1), green);
    EXPECT_EQ(cell.PaletteIndexOf(qRgb(1, 2, 3), 0), -1);
    EXPECT_EQ(cell.BackColorAt(1, 1), TCell::White);
    cell.PutBackColor(1, 1, 0, green);
    cell.PutBackColor(2, 2, 0, red);
    EXPECT_EQ(cell.BackColorAt(1, 1), green);
    EXPECT_EQ(cell.BackColorAt(2, 2), red);
    // Cell (1, 1) is Qt item (0, 0), which is painted with the palette's green.
    EXPECT_EQ(cell.item(0, 0)->background().color(), QColor(0, 255, 0));
    cell.PutBackColor(1, 1, 0, TCell::White);
    EXPECT_EQ(cell.BackColorAt(1, 1), TCell::White);
    // Clearing the block from (1, 1) to (2, 2) also resets the back colour to White.
    cell.ClearCells(1, 1, 2, 2, 0);
    EXPECT_EQ(cell.BackColorAt(2, 2), TCell::White);
}

TEST_F(CellTest, CursorIsOneBasedAndClamped)
{
    grid(3, 5);
    cell.MoveCursor(2, 3);
    EXPECT_EQ(cell.CursorColumn(), 2);
    EXPECT_EQ(cell.CursorRow(), 3);
    cell.MoveCursor(1, 99);
    // Row 99 is clamped to the last row, 4, of a grid whose RowCount is 5.
    EXPECT_EQ(cell.CursorRow(), 4);
    cell.SetColumnWidth(1, 123, 0);
    cell.SetColumnWidth(0, 60, 0);
    EXPECT_EQ(cell.columnWidth(0), 123);
    // Column 1 maps to Qt column 0, while column 0 is the row heading, whose width is the vertical
    // header's.
    EXPECT_EQ(cell.verticalHeader()->width(), 60);
}

TEST_F(CellTest, MouseEventsReportOneBasedCells)
{
    grid(3, 6);
    cell.resize(300, 200);
    cell.show();
    QSignalSpy clicks(&cell, &TCell::OnMouseLClick);
    QSignalSpy dclicks(&cell, &TCell::OnMouseDClick);
    cell.PutText(2, 3, 0, QStringLiteral("a"));
    // The Qt item at row 2, column 1 is TCell column 2, row 3, the cell just filled.
    const QRect r = cell.visualItemRect(cell.item(2, 1));
    QTest::mouseClick(cell.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(clicks.count(), 1);
    // The signal arguments are column first, then row.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
    EXPECT_EQ(cell.CursorRow(), 3);
    QTest::mouseDClick(cell.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(dclicks.count(), 1);
    EXPECT_EQ(dclicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dclicks.at(0).at(1).toInt(), 3);
}

TEST_F(CellTest, ChangeCellOnlyForUserEdits)
{
    grid(2, 3);
    QSignalSpy changes(&cell, &TCell::OnChangeCell);
    cell.PutText(1, 1, 0, QStringLiteral("from code"));
    EXPECT_EQ(changes.count(), 0);
    cell.item(0, 0)->setText(QStringLiteral("typed")); // what the item editor does on commit
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 1);
    // The arguments are column, row and the new text.
    EXPECT_EQ(changes.at(0).at(2).toString(), QStringLiteral("typed"));
}

TEST_F(CellTest, CornerHeadingIsDrawnOverTheRowNumbers)
{
    grid(3, 4);
    // The headings are on, so a corner label is expected above the row numbers.
    cell.SetDisplay(true, true, false);
    cell.resize(300, 200);
    cell.show();
    EXPECT_EQ(cell.TextAt(0, 0), QString());
    cell.PutText(0, 0, 0, QStringLiteral("序号"));
    EXPECT_EQ(cell.TextAt(0, 0), QStringLiteral("序号"));
    auto* corner = cell.findChild<QLabel*>(QStringLiteral("cornerHeading"));
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isVisible());
    // The corner label covers exactly the spot where the two headers meet.
    EXPECT_EQ(corner->width(), cell.verticalHeader()->width());
    EXPECT_EQ(corner->height(), cell.horizontalHeader()->height());
    // Without headings there is no corner to draw.
    cell.SetDisplay(true, false, false);
    EXPECT_FALSE(corner->isVisible());
}
