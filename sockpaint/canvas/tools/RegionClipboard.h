#pragma once
// The selection's clipboard. A copied region goes on the system clipboard
// twice: as a picture, so other programs can paste it, and with its exact
// palette indices, so pasting back into the editor keeps every colour code
// even where two indices share one RGB. A picture from another program is
// mapped to the nearest palette colours.
//
// Without a QGuiApplication (the headless tests) a clipboard inside the
// process stands in for the system one.
#include <QImage>
#include <QList>
#include <QRgb>

class QMimeData;

namespace RegionClipboard {
// MIME type of the exact indices: "SPRG", width and height (32-bit little
// endian), then width x height indices row by row.
inline constexpr const char* IndicesMime = "application/x-sockpaint-region";

// Puts an 8-bit region on the clipboard (picture and indices).
void Put(const QImage& region);
// True when the clipboard holds a picture (ours or another program's).
bool HasPicture();
// The clipboard's region as an 8-bit bitmap with `palette` as colour table:
// our own indices when they are there and consistent, else the picture
// mapped to the nearest of the first `usableEntries` palette entries (the
// pattern's feeder, 1F, tuck and R1 colours). Null when there is no picture.
QImage Take(const QList<QRgb>& palette, int usableEntries = 256);
// The same from given clipboard contents (what Take reads).
QImage FromMimeData(const QMimeData* data, const QList<QRgb>& palette, int usableEntries = 256);
// The exact indices as Put stores them under IndicesMime.
QByteArray EncodeIndices(const QImage& region);
// Index of the palette entry nearest to rgb (squared RGB distance; an entry
// closer than 64 is taken at once; the lower index wins a tie).
int NearestIndex(const QList<QRgb>& palette, QRgb rgb);
// Puts a picture alone, as another program does (tests, and pictures the
// editor hands out without indices).
void PutPictureOnly(const QImage& picture);
// Empties the stand-in clipboard (tests).
void ClearLocal();
}
