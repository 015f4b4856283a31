/*
 * Checks the text path from start to finish. RenderPreview draws a string centred and turned by
 * the given angle in a 400 by 200 image, with each pixel either ground or red ink. CropTextBitmap
 * cuts that image to an indexed bitmap around the ink. StampText then writes the bitmap into the
 * document, using the drawing index for ink and Index1F for ground.
 */
#include "CanvasFixture.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/TextRender.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {
// Fonts need a GUI application; an offscreen one is enough.
void ensureGuiApp()
{
    if (QGuiApplication::instance())
        return;
    // An offscreen platform is set only when none is given, so one chosen in the environment still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps argc and argv by reference, and the
    // application must outlive this call.
    static int argc = 1;
    static char name[] = "test_pattern_canvas";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Returns the smallest rectangle holding every pixel whose RGB, with alpha masked off, is not
// zero, or an empty rectangle when there is no ink.
QRect inkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}
}

TEST(TextRender, TextIsCentredTurnedAndCropped)
{
    ensureGuiApp();
    QFont font;
    font.setPixelSize(20);
    const QImage flat = TextRender::RenderPreview(QStringLiteral("0123456789"), font, 0);
    ASSERT_EQ(flat.size(), QSize(400, 200));
    const QRect a = inkBox(flat);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_GT(a.width(), a.height());
    // The 12-pixel tolerance allows for glyph ink not sitting symmetrically in its box.
    EXPECT_NEAR(a.center().x(), 200, 12);
    EXPECT_NEAR(a.center().y(), 100, 12);
    // Only ink or ground: no smoothed edges.
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QRgb c = flat.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(c == 0 || c == 0xFF0000) << x << "," << y;
        }

    const QRect b = inkBox(TextRender::RenderPreview(QStringLiteral("0123456789"), font, 90));
    EXPECT_GT(b.height(), b.width());
    EXPECT_NEAR(b.center().x(), 200, 12);
    EXPECT_NEAR(b.center().y(), 100, 12);

    // The crop: the ink's columns, its rows and one ground row above and below.
    const QImage bmp = TextRender::CropTextBitmap(flat);
    ASSERT_EQ(bmp.format(), QImage::Format_Indexed8);
    // For example, ink 150 wide and 15 high gives a bitmap of 150 by 17.
    EXPECT_EQ(bmp.size(), QSize(a.width(), a.height() + 2));
    // The black-and-red table maps red ink to index 1, so both counts measure the same ink.
    EXPECT_EQ(cellsWith(bmp, 1).size(), cellsWith(flat.convertToFormat(QImage::Format_Indexed8, QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)}), 1).size());
    EXPECT_TRUE(TextRender::CropTextBitmap(TextRender::RenderPreview(QString(), font, 0)).isNull());

    // StampText: ink becomes the drawing colour, the rest "1F".
    DocFixture f(10, 10);
    TGraphicPaint paint(f.doc);
    TGraphOperation ops(f.doc, paint);
    ops.SetDrawIndex(4);
    QImage floating = bmp.copy();
    ops.StampText(floating, TCellRect(0, 0, floating.width(), floating.height()));
    EXPECT_EQ(cellsWith(floating, 4).size(), cellsWith(bmp, 1).size());
    EXPECT_EQ(cellsWith(floating, uint8_t(f.doc.Index1F)).size(), cellsWith(bmp, 0).size());
}
