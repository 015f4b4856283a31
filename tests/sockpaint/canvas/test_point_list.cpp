/*
 * Tests TPointList: its stepwise capacity growth and the error past the point limit, index checks
 * and clamping once a document is attached, and the three bounding-box modes.
 */
#include "CanvasFixture.h"
#include "sockpaint/canvas/PointList.h"

#include <gtest/gtest.h>

namespace {
// Runs f and returns the text of any EDrawError it throws, or an empty string if it returns
// normally; other exceptions propagate.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EDrawError& e) {
        return e.Text();
    }
    return QString();
}
}

TEST(PointList, GrowsInStepsAndRefusesThe869thPoint)
{
    TPointList list;
    std::vector<int> capacities;
    for (int i = 0; i < 868; ++i) {
        const int before = list.PointCapacity();
        list.AddPoint({i, -i});
        if (list.PointCapacity() != before)
            capacities.push_back(list.PointCapacity());
    }
    // Growth is +4 up to 12, +16 up to 76, then a quarter of the capacity: 76 + 19 = 95, 695 + 173
    // = 868.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183, 228, 285, 356, 445, 556, 695, 868}));
    EXPECT_EQ(errorOf([&] { list.AddPoint({1, 1}); }), QString::fromUtf8("取点超过 1000!"));
    EXPECT_EQ(list.PointCount(), 868);
    EXPECT_EQ(list.PointCapacity(), 868);
    EXPECT_EQ(list.Point(867), QPoint(867, -867));
}

TEST(PointList, IndexErrorsAndClamping)
{
    DocFixture f(20, 10);
    TPointList list;
    list.SetDocument(&f.doc);
    list.PutPoint({50, 70}, 0);            // x clamped to PatternWidth - 1, y kept
    EXPECT_EQ(list.Point(0), QPoint(19, 70));
    list.PutPoint({1, 2}, 0);              // insert before
    EXPECT_EQ(list.Point(0), QPoint(1, 2));
    EXPECT_EQ(list.Point(1), QPoint(19, 70));
    list.ReplacePoint(1, {40, -3});        // not clamped
    EXPECT_EQ(list.Point(1), QPoint(40, -3));

    EXPECT_EQ(errorOf([&] { list.PutPoint({0, 0}, 3); }), QString::fromUtf8("索引值3越界!"));
    EXPECT_EQ(errorOf([&] { list.ReplacePoint(2, {0, 0}); }), QString::fromUtf8("索引值2越界!"));
    EXPECT_EQ(errorOf([&] { list.DeletePoint(-1); }), QString::fromUtf8("索引值-1越界!"));
    EXPECT_EQ(errorOf([&] { list.SetPointCount(1001); }), QString::fromUtf8("1001 为非法点数！"));
    // Shrinking capacity below the two stored points reports the same message as passing the
    // limit.
    EXPECT_EQ(errorOf([&] { list.SetPointCapacity(1); }), QString::fromUtf8("取点超过 1000!"));

    QPoint out(7, 7);
    EXPECT_FALSE(list.GetPoint(5, out));
    EXPECT_EQ(out, QPoint(7, 7));

    list.DeletePoint(0);
    EXPECT_EQ(list.PointCount(), 1);
    EXPECT_EQ(list.Point(0), QPoint(40, -3));
    // Growing the count appends (0,0) points.
    list.SetPointCount(3);
    EXPECT_EQ(list.Point(2), QPoint(0, 0));
    list.ClearPoints();
    EXPECT_EQ(list.PointCount(), 0);
    EXPECT_EQ(list.PointCapacity(), 0);
}

TEST(PointList, BoundingBoxModes)
{
    DocFixture f(100, 100);
    TPointList list;
    list.SetDocument(&f.doc);
    EXPECT_EQ(list.BoundingBox(), TCellRect(0, 0, 0, 0));
    list.AddPoint({10, 20});
    list.AddPoint({13, 24});   // distance 5 from the first
    // Mode 1 spans the points with right and bottom one past the largest; mode 2 widens that by 3
    // on each side; mode 0 is a circle around the first point, radius the distance to the second,
    // plus 3.
    list.SetBoundsMode(1);
    EXPECT_EQ(list.BoundingBox(), TCellRect(10, 20, 14, 25));
    list.SetBoundsMode(2);
    EXPECT_EQ(list.BoundingBox(), TCellRect(7, 17, 17, 28));
    list.SetBoundsMode(0);
    EXPECT_EQ(list.BoundingBox(), TCellRect(10 - 5 - 3, 20 - 5 - 3, 10 + 5 + 3, 20 + 5 + 3));

    // A circle past the right edge of the stitches is cut to a square ending there.
    TPointList edge;
    edge.SetDocument(&f.doc);
    edge.SetBoundsMode(0);
    edge.AddPoint({98, 50});
    edge.AddPoint({98, 54});
    // Centre (98,50) with radius 4 would span 94..102; stopping at 100 leaves a side of 6, so the
    // rows span 46..52 before the margin of 3.
    EXPECT_EQ(edge.BoundingBox(), TCellRect(94 - 3, 46 - 3, 100 + 3, 52 + 3));
}
