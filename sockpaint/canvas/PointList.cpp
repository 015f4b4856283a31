/*
 * Keeps a shape's points in a vector whose size is the capacity, with m_count points in use.
 * PutPoint grows the vector in steps and shifts later points up, and DeletePoint shifts them down.
 * BoundingBox turns the points into a cell rectangle by the bounds mode. Out-of-range indices,
 * counts and capacities throw EDrawError with the messages built below.
 */
#include "PointList.h"

#include "sockpaint/document/PatternDocument.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
QString indexError(int i) { return QString::fromUtf8("索引值%1越界!").arg(i); }
QString capacityError() { return QString::fromUtf8("取点超过 %1!").arg(TPointList::MaxCapacity); }
QString countError(int c) { return QString::fromUtf8("%1 为非法点数！").arg(c); }
}

int TPointList::widthLimit() const
{
    return m_doc ? m_doc->PatternWidth - 1 : INT_MAX;
}

void TPointList::grow()
{
    const int c = PointCapacity();
    // The step is 4 up to capacity 8, then 16 up to 64, then a quarter: 4, 8, 12, 28, 44, 60, 76,
    // 95 and so on. From 868 the step of 217 reaches MaxCapacity and throws.
    const int step = c > 64 ? c / 4 : (c > 8 ? 16 : 4);
    if (c + step >= MaxCapacity)
        throw EDrawError(capacityError());
    m_points.resize(size_t(c + step));
}

void TPointList::PutPoint(QPoint p, int i)
{
    if (i < 0 || i > m_count)
        throw EDrawError(indexError(i));
    if (m_count == PointCapacity())
        grow();
    // Only x is clamped; y is stored as given.
    p.setX(std::min(p.x(), widthLimit()));
    // Moves points i..count-1 up one slot. The grow above makes sure slot m_count exists.
    std::move_backward(m_points.begin() + i, m_points.begin() + m_count, m_points.begin() + m_count + 1);
    m_points[size_t(i)] = p;
    ++m_count;
}

void TPointList::ReplacePoint(int i, QPoint p)
{
    if (i < 0 || i >= m_count)
        throw EDrawError(indexError(i));
    m_points[size_t(i)] = p;
}

bool TPointList::GetPoint(int i, QPoint& out) const
{
    if (i < 0 || i >= m_count)
        return false;
    out = m_points[size_t(i)];
    return true;
}

QPoint TPointList::Point(int i) const
{
    QPoint p(0, 0);
    GetPoint(i, p);
    return p;
}

void TPointList::DeletePoint(int i)
{
    if (i < 0 || i >= m_count)
        throw EDrawError(indexError(i));
    std::move(m_points.begin() + i + 1, m_points.begin() + m_count, m_points.begin() + i);
    --m_count;
}

void TPointList::ClearPoints()
{
    // The count goes to 0 first because SetPointCapacity refuses a capacity below the count.
    SetPointCount(0);
    SetPointCapacity(0);
}

void TPointList::SetPointCapacity(int c)
{
    if (c < m_count || c > MaxCapacity)
        throw EDrawError(capacityError());
    m_points.resize(size_t(c));
}

void TPointList::SetPointCount(int c)
{
    if (c < 0 || c > MaxCapacity)
        throw EDrawError(countError(c));
    if (c > PointCapacity())
        SetPointCapacity(c);
    // Newly exposed slots are reset to (0, 0) instead of keeping points left over from deletes.
    for (int i = m_count; i < c; ++i)
        m_points[size_t(i)] = QPoint(0, 0);
    m_count = c;
}

TCellRect TPointList::BoundingBox() const
{
    if (m_count == 0)
        return {};
    int minX = m_points[0].x(), maxX = minX, minY = m_points[0].y(), maxY = minY;
    for (int i = 1; i < m_count; ++i) {
        minX = std::min(minX, m_points[size_t(i)].x());
        maxX = std::max(maxX, m_points[size_t(i)].x());
        minY = std::min(minY, m_points[size_t(i)].y());
        maxY = std::max(maxY, m_points[size_t(i)].y());
    }
    maxX = std::min(maxX, widthLimit());
    switch (m_boundsMode) {
    case 0: {
        // The circle around the first point through the second (the first
        // alone: radius 0), cut at the stitch area like the circle tool's box.
        const QPoint c = m_points[0];
        const QPoint rim = m_count > 1 ? m_points[1] : c;
        const long double dx = (long double)rim.x() - c.x();
        const long double dy = (long double)rim.y() - c.y();
        // The radius is the truncated distance: a rim 3 right and 4 down gives r = 5.
        const int r = int(std::sqrt(dx * dx + dy * dy));
        TCellRect b(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
        // A square that passes PatternWidth loses the same overhang at the bottom. Right 105 with
        // PatternWidth 100 becomes Right 100 and Bottom 5 less.
        if (m_doc && b.Right > m_doc->PatternWidth) {
            b.Bottom -= b.Right - m_doc->PatternWidth;
            b.Right = m_doc->PatternWidth;
        }
        return {b.Left - 3, b.Top - 3, b.Right + 3, b.Bottom + 3};
    }
    case 2:
        return {minX - 3, minY - 3, maxX + 4, maxY + 4};
    default:
        return {minX, minY, maxX + 1, maxY + 1};
    }
}
