// Picture import, BMP: header checks, then Qt's decoder.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {
QByteArray saved(const QImage& img)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return data;
}
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> out;
    SeedPattern s(10, 6, 7);
    // The editor's own export ("另存为bmp") and its undo snapshots.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.bmp"));
    if (ExportCanvas(s.doc, path)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    out.push_back(TUndoManager::EncodeBmp(s.doc.Canvas));
    // Other depths as Qt writes them.
    QImage rgb(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgb.setPixel(x, y, qRgb(x * 30, y * 50, 90));
    out.push_back(saved(rgb));
    out.push_back(saved(rgb.convertToFormat(QImage::Format_Mono)));
    out.push_back(saved(rgb.convertToFormat(QImage::Format_ARGB32)));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int bits = 0;
    PictureProblem problem = PictureProblem::None;
    const QImage img = DecodePicture(FuzzBytes(data, size), false, &bits, nullptr, &problem);
    if (!img.isNull() && (img.width() > MaxPictureSide || img.height() > MaxPictureSide))
        FuzzFail("picture over 5000 accepted");
    if (img.isNull() == (problem == PictureProblem::None))
        FuzzFail("result and problem disagree");
    return 0;
}
