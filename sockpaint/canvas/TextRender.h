#pragma once
// Lettering for the text command: the text rendered into the dialog's
// preview picture (centred, turned by an angle) and the cropped 8-bit bitmap
// that StampText then turns into drawing colour and "1F". Needs a
// QGuiApplication (an offscreen one is enough) for the fonts.
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace TextRender {
// Black picture of `size` with the text in red, rotated counter-clockwise by
// angleDegrees about its centre, which sits in the middle of the picture.
// Glyph edges are not smoothed, so every pixel is either ink or ground.
QImage RenderPreview(const QString& text, const QFont& font, int angleDegrees, QSize size = QSize(400, 200));
// The preview as an 8-bit bitmap (0 ground, 1 ink) cut to the ink's box
// widened the way the text dialog does it: the top moves up a row (when it is
// below row 1), the right edge one column and the bottom two rows (where the
// picture allows), the box then taken with exclusive right and bottom. Null
// when there is no ink.
QImage CropTextBitmap(const QImage& preview);
}
