#pragma once
// The defining points of a shape, kept by its tool. Capacity grows in steps
// up to a hard limit of 1000 entries (so at most 868 points fit); misuse
// raises EDrawError with the list's own message texts.
#include "CanvasTypes.h"

#include <QPoint>
#include <vector>

struct PatternData;

class TPointList {
public:
    static constexpr int MaxCapacity = 1000;

    TPointList() = default;
    // The document whose PatternWidth limits stored x (PutPoint, BoundingBox);
    // without one x is not clamped.
    void SetDocument(const PatternData* doc) { m_doc = doc; }

    int PointCount() const { return m_count; }
    int PointCapacity() const { return int(m_points.size()); }
    int BoundsMode() const { return m_boundsMode; }
    // 0 circle around point 0 through point 1 (widened by 3), 1 exact, 2 widened by 3.
    void SetBoundsMode(int mode) { m_boundsMode = mode; }

    // i in 0..PointCount; i == PointCount appends, otherwise later points move up.
    // x is clamped to PatternWidth - 1.
    void PutPoint(QPoint p, int i);
    void AddPoint(QPoint p) { PutPoint(p, m_count); }
    // i in 0..PointCount-1; stores p unclamped.
    void ReplacePoint(int i, QPoint p);
    // Leaves `out` unchanged and returns false when i is out of range.
    bool GetPoint(int i, QPoint& out) const;
    // The point at i, (0, 0) when out of range.
    QPoint Point(int i) const;
    void DeletePoint(int i);
    void ClearPoints();
    void SetPointCapacity(int c);
    void SetPointCount(int c);

    // Left, Top, Right, Bottom by BoundsMode; (0, 0, 0, 0) for an empty list.
    TCellRect BoundingBox() const;

    const QPoint* Data() const { return m_points.data(); }
    std::vector<QPoint> Points() const { return {m_points.begin(), m_points.begin() + m_count}; }

private:
    int widthLimit() const;
    void grow();

    const PatternData* m_doc = nullptr;
    std::vector<QPoint> m_points;   // size() is the capacity
    int m_count = 0;
    int m_boundsMode = 1;
};
