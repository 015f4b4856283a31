#pragma once
// The pattern as the editor's canvas shows it, as a true-colour picture:
// every cell a zoom x zoom square in its palette colour, optionally the grid
// (silver lines, every tenth line in the major grid colour over the stitch
// columns, black quarter lines) and the 16 control columns. Used for
// thumbnails and for pictures to share; no widgets involved.
#include <QColor>
#include <QImage>
#include <QString>

class PatternDocument;

struct PatternPictureOptions {
    int Zoom = 1;                  // screen pixels per cell, 1..kMaxZoom
    bool Grid = false;             // drawn only from zoom 4 on, as in the editor
    bool ControlColumns = false;   // the 16 columns right of the stitches
    QColor MajorGridColor{0, 0, 0};
};

namespace PatternPicture {
constexpr int kMaxZoom = 30;
// Pictures larger than this are refused: a pattern may hold 65535 rows.
constexpr qint64 kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;
// The size (in pixels) the picture of `doc` would have with `options`.
QSize PictureSize(const PatternDocument& doc, const PatternPictureOptions& options);
// True when a picture of that size can be made; else `error` says why.
bool SizeAllowed(QSize size, QString* error = nullptr);
// The grid colours of config.ini's GridColor 0..6 (maroon, black, purple,
// gray, olive, navy, white); black for any other value.
QColor GridColor(int choice);
}

// The canvas bitmap of `doc` (the layer it shows now) drawn as above.
// A null image when the document has no canvas or the picture is too large.
QImage RenderPatternPicture(const PatternDocument& doc, const PatternPictureOptions& options);
// A picture of at most maxSide x maxSide pixels (proportions kept), each pixel
// the colour of the cell it falls on: for patterns too large to draw whole
// (no grid). A null image when the document has no canvas.
QImage RenderPatternSample(const PatternDocument& doc, const PatternPictureOptions& options, int maxSide);
