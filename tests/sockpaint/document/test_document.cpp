// The document model: canvas <-> planes, machine types, resizing, palette and colour sets.
#include "DocTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Write-through accessors: A is a stitch-plane byte, B a shuttle-plane byte and P a canvas pixel,
// each at needle x of row y.
uint8_t& A(DocEnv& e, int x, int y) { return e.doc.StitchPlane[size_t(y)][size_t(x)]; }
uint8_t& B(DocEnv& e, int x, int y) { return e.doc.ShuttlePlane[size_t(y)][size_t(x)]; }
uint8_t& P(DocEnv& e, int x, int y) { return e.doc.CanvasLine(y)[x]; }
}

TEST(PatternDocument, BlankDocumentHasFirstFeederStitchesAndClearControls)
{
    DocEnv e;
    e.blank(144, 500);
    EXPECT_TRUE(e.doc.DocumentOpen);
    EXPECT_FALSE(e.doc.DocumentModified);
    // The canvas is 16 control columns wider than the pattern, and each plane row holds the
    // stitches plus two control bytes, so 144 needles give 160 and 146.
    ASSERT_EQ(e.doc.Canvas.width(), 160);
    ASSERT_EQ(e.doc.Canvas.height(), 500);
    EXPECT_EQ(e.doc.Canvas.format(), QImage::Format_Indexed8);
    EXPECT_EQ(e.doc.Canvas.colorCount(), 256);
    ASSERT_EQ(e.doc.StitchPlane.size(), 500u);
    ASSERT_EQ(e.doc.StitchPlane[0].size(), 146u);
    // Stitches start as the 7F 1F code 18 and control bytes as 0; shuttle stitches start as 1 with
    // shuttle control bytes 0. The canvas control columns show 100, which is protected along with
    // 255.
    EXPECT_EQ(A(e, 0, 0), 18);
    EXPECT_EQ(A(e, 143, 499), 18);
    EXPECT_EQ(A(e, 144, 10), 0);
    EXPECT_EQ(B(e, 5, 5), 1);
    EXPECT_EQ(B(e, 145, 5), 0);
    EXPECT_EQ(P(e, 0, 0), 18);
    EXPECT_EQ(P(e, 144, 0), 100);
    EXPECT_EQ(P(e, 159, 499), 100);
    EXPECT_TRUE(e.colors.IsProtected(100));
    EXPECT_TRUE(e.colors.IsProtected(255));
}

TEST(PatternDocument, ComposeFollowsTheShownLayer)
{
    struct Case {
        int layer;
        int pixel;
        uint8_t a, b;          // plane bytes before
        uint8_t wantA, wantB;  // after
    };
    // Layer 0 writes a pixel below 32 into the low five bits of A, keeping bits 5 to 7 (0xE0), and
    // turns a marker pixel 128, 64 or 32 into 1F. Layers 1 to 3 set bit 128, 64 or 32 only when
    // the pixel is that marker and clear it otherwise. Layer 4 sets bit 32 of B for heel pixel 23.
    // Layer 5 keeps bit 32 of B and adds 1, 2, 4, 8, 16, 64 or 128 for pixels 33 to 39, otherwise
    // 33; e.g. pixel 39 on B = 0x20 gives 32 + 128 = 0xA0.
    const Case cases[] = {
        {0, 5, 0xE0 | 18, 1, 0xE0 | 5, 1},      // colour replaced, layer bits kept
        {0, 128, 0x40 | 7, 1, 0x40 | 18, 1},    // a marker becomes "1F"
        {0, 64, 7, 1, 18, 1},
        {0, 200, 0x83, 1, 0x83, 1},             // other values leave A
        {1, 128, 3, 1, 0x83, 1},
        {1, 5, 0x83, 1, 3, 1},
        {2, 64, 3, 1, 0x43, 1},
        {2, 18, 0x43, 1, 3, 1},
        {3, 32, 3, 1, 0x23, 1},
        {3, 33, 0x23, 1, 3, 1},
        {4, 23, 3, 1, 3, 33},
        {4, 18, 3, 0x21, 3, 1},
        {5, 33, 3, 0x20 | 8, 3, 0x21},
        {5, 38, 3, 4, 3, 64},
        {5, 39, 3, 0x20, 3, 0xA0},
        {5, 40, 3, 0, 3, 33},                   // any other value: (B and 32) + 33
        {5, 40, 3, 0x24, 3, 65},
    };
    for (const Case& c : cases) {
        DocEnv e;
        e.blank(4, 2);
        // ComposeLayer goes by ShownLayer, so that decides which layer the case writes.
        e.doc.ShownLayer = e.doc.EditLayer = c.layer;
        A(e, 1, 1) = c.a;
        B(e, 1, 1) = c.b;
        P(e, 1, 1) = uint8_t(c.pixel);
        e.doc.ComposeLayer();
        EXPECT_EQ(A(e, 1, 1), c.wantA) << "layer " << c.layer << " pixel " << c.pixel;
        EXPECT_EQ(B(e, 1, 1), c.wantB) << "layer " << c.layer << " pixel " << c.pixel;
    }
}

TEST(PatternDocument, RenderShowsOneLayerAndTheOverlayShowsMarkersOnFirstFeederStitches)
{
    DocEnv e;
    e.blank(6, 1);
    // needle: 0 plain 1F, 1 1F+elastic+terry, 2 code 5+elastic, 3 1F+overlap, 4 1F+terry, 5 code 2
    const uint8_t a[6] = {18, 18 | 128 | 32, 5 | 128, 18 | 64, 18 | 32, 2};
    const uint8_t b[6] = {0x20 | 2, 0, 4, 128, 0x20, 64};
    for (int x = 0; x < 6; ++x) {
        A(e, x, 0) = a[x];
        B(e, x, 0) = b[x];
    }
    auto row = [&] {
        std::vector<int> out;
        for (int x = 0; x < 6; ++x)
            out.push_back(P(e, x, 0));
        return out;
    };
    // Layer 0 shows the low five bits. Layers 1 to 3 show their marker where the bit is set and 1F
    // elsewhere, and layer 4 shows heel 23 for bit 32 of B. Layer 5 turns B with bit 32 masked off
    // into 33 to 39, e.g. 0x22 gives 2, which shows as 34.
    const std::vector<std::vector<int>> single = {
        {18, 18, 5, 18, 18, 2},        // colours
        {18, 128, 128, 18, 18, 18},    // elastic
        {18, 18, 18, 64, 18, 18},      // overlap
        {18, 32, 18, 18, 32, 18},      // terry
        {23, 18, 18, 18, 23, 18},      // heel
        {34, 33, 35, 39, 33, 38},      // main shuttle
    };
    for (int layer = 0; layer < 6; ++layer) {
        e.doc.EditLayer = layer;
        e.doc.RenderLayer();
        EXPECT_EQ(row(), single[size_t(layer)]) << "layer " << layer;
        EXPECT_EQ(e.doc.ShownLayer, layer);
    }
    // The overlay shows colours with markers on 1F stitches only, and the edit layer's marker
    // wins. Needle 1 shows elastic 128 except on layer 3, where terry 32 wins; needle 2, code 5,
    // shows its colour except on the elastic layer.
    const std::vector<std::vector<int>> overlay = {
        {18, 128, 5, 64, 32, 2},
        {18, 128, 128, 64, 32, 2},
        {18, 128, 5, 64, 32, 2},
        {18, 32, 5, 64, 32, 2},
    };
    for (int layer = 0; layer < 4; ++layer) {
        e.doc.EditLayer = layer;
        e.doc.RenderAllLayers();
        EXPECT_EQ(row(), overlay[size_t(layer)]) << "layer " << layer;
        EXPECT_TRUE(e.doc.ShowPlating && e.doc.ShowElastic && e.doc.ShowOverlap && e.doc.ShowTerry);
    }
    e.doc.EditLayer = 1;
    e.doc.RenderLayer();
    EXPECT_TRUE(e.doc.ShowElastic);
    EXPECT_FALSE(e.doc.ShowPlating);
}

TEST(PatternDocument, ControlColumnsPackOnly255AndBelongToTheirPlane)
{
    DocEnv e;
    e.blank(8, 2);
    // Control column c packs into bit c % 8 of plane byte PatternWidth + c / 8: columns 0 and 7
    // give 0x81 in the first byte, and column 15 gives 0x80 in the second.
    uint8_t* line = e.doc.CanvasLine(0);
    line[8 + 0] = 255;     // R1
    line[8 + 2] = 100;
    line[8 + 3] = 0;       // stray values read back as clear
    line[8 + 7] = 255;     // R8
    line[8 + 15] = 255;    // R9
    e.doc.ShownLayer = 0;
    // Packing follows ShownLayer: layer 0 writes the stitch plane and leaves the shuttle plane
    // alone.
    e.doc.PackControlColumns();
    EXPECT_EQ(A(e, 8, 0), 0x81);
    EXPECT_EQ(A(e, 9, 0), 0x80);
    EXPECT_EQ(B(e, 8, 0), 0);
    // The heel layer has its own set.
    e.doc.ShownLayer = 4;
    // Layer 4 shows the shuttle plane's bits, all clear here, so column 8 shows 100. Setting bit 0
    // of B's second control byte in row 1 then lights control column 8, which is canvas column 16.
    e.doc.ShowControlColumns();
    EXPECT_EQ(P(e, 8, 0), 100);
    B(e, 9, 1) = 0x01;
    e.doc.ShowControlColumns();
    EXPECT_EQ(P(e, 16, 1), 255);
    e.doc.ShownLayer = 0;
    // Back on layer 0, the stitch plane's packed bits show again as 255 and the unset ones as 100.
    e.doc.ShowControlColumns();
    EXPECT_EQ(P(e, 8, 0), 255);
    EXPECT_EQ(P(e, 11, 0), 100);
    EXPECT_EQ(P(e, 23, 0), 255);
}

TEST(PatternDocument, MachineTypeSwitchRemapsCodesAndPaletteBothWays)
{
    DocEnv e;
    // On 6F, 1F is code 15. The switch to 7F moves 15, 16 and 17 to 18, 19 and 20, keeps flag bits
    // such as 128, leaves codes below 15 alone and carries 15's palette colour to 18.
    e.blank(4, 1, 6);
    EXPECT_EQ(e.doc.Index1F, 15);
    EXPECT_EQ(e.doc.IndexNames[15], QStringLiteral("1F"));
    EXPECT_EQ(e.doc.IndexNames[18], QStringLiteral("18"));
    A(e, 0, 0) = 15;
    A(e, 1, 0) = 16 | 128;
    A(e, 2, 0) = 17;
    A(e, 3, 0) = 14;
    e.doc.RenderLayer();
    e.palette.SetRgb(15, 1, 2, 3);
    e.doc.SetMachineType(7);
    EXPECT_EQ(e.doc.MachineType, 7);
    EXPECT_EQ(e.doc.Index1F, 18);
    EXPECT_EQ(e.doc.IndexTuck, 19);
    EXPECT_EQ(A(e, 0, 0), 18);
    EXPECT_EQ(A(e, 1, 0), 19 | 128);
    EXPECT_EQ(A(e, 2, 0), 20);
    EXPECT_EQ(A(e, 3, 0), 14);
    EXPECT_EQ(e.palette.GetRgb(18) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(P(e, 0, 0), 18);   // the canvas follows, so composing keeps the new codes
    EXPECT_EQ(e.doc.IndexNames[18], QStringLiteral("1F"));
    EXPECT_EQ(e.doc.IndexNames[15], QStringLiteral("6C-1"));
    // Switching back reverses the code mapping.
    e.doc.SetMachineType(6);
    EXPECT_EQ(A(e, 0, 0), 15);
    EXPECT_EQ(A(e, 1, 0), 16 | 128);
    EXPECT_EQ(A(e, 2, 0), 17);
}

TEST(PatternDocument, IndexNamesInBothLanguages)
{
    DocEnv e;
    // Names default to Chinese, English appears after SetEnglishInterface, and 21 has no name.
    EXPECT_EQ(e.doc.IndexNames[0], QStringLiteral("1C-1"));
    EXPECT_EQ(e.doc.IndexNames[17], QStringLiteral("6C-3"));
    EXPECT_EQ(e.doc.IndexNames[19], QStringLiteral("集圈"));
    EXPECT_EQ(e.doc.IndexNames[24], QStringLiteral("混合色1"));
    EXPECT_EQ(e.doc.IndexNames[100], QStringLiteral("控制区域"));
    EXPECT_TRUE(e.doc.IndexNames[21].isEmpty());
    e.doc.SetEnglishInterface(true);
    EXPECT_EQ(e.doc.IndexNames[19], QStringLiteral("Tuck"));
    EXPECT_EQ(e.doc.IndexNames[31], QStringLiteral("Blend Color8"));
    EXPECT_EQ(e.doc.IndexNames[23], QStringLiteral("Heel"));
    EXPECT_EQ(e.doc.IndexNames[128], QStringLiteral("Elastic"));
    EXPECT_EQ(e.doc.IndexNames[64], QStringLiteral("Overlap"));
    EXPECT_EQ(e.doc.IndexNames[32], QStringLiteral("Terry"));
}

TEST(PatternDocument, ResizeWithoutScaleKeepsOldAreaAndMovesControlBytes)
{
    DocEnv e;
    e.blank(144, 500);
    A(e, 143, 499) = 5 | 128;
    A(e, 144, 3) = 0x12;
    A(e, 145, 3) = 0x34;
    B(e, 144, 3) = 0x56;
    B(e, 10, 10) = 0x24;
    e.doc.RenderLayer();
    e.doc.ShowControlColumns();
    // Growing without scale keeps the old area in place and moves each row's two control bytes
    // from the old width to the new one. New stitch columns get 1F with shuttle 0, and new rows
    // get 1F with clear control bytes.
    e.doc.ResizeDocument(200, 600, false);
    EXPECT_EQ(e.doc.PatternWidth, 200);
    EXPECT_EQ(e.doc.Canvas.width(), 216);
    EXPECT_EQ(A(e, 143, 499), 5 | 128);
    EXPECT_EQ(A(e, 200, 3), 0x12);
    EXPECT_EQ(A(e, 201, 3), 0x34);
    EXPECT_EQ(A(e, 144, 3), 18);      // new column
    EXPECT_EQ(B(e, 144, 3), 0);
    EXPECT_EQ(B(e, 200, 3), 0x56);    // heel/main-shuttle flags carried too
    EXPECT_EQ(B(e, 10, 10), 0x24);
    EXPECT_EQ(A(e, 0, 550), 18);      // new row
    EXPECT_EQ(A(e, 200, 550), 0);     // with clear control flags
    // 0x12 has bit 1 set, so control column 1 shows 255 at canvas column 200 + 1.
    EXPECT_EQ(P(e, 200 + 1, 3), 255); // bit 1 of 0x12 shown again
    EXPECT_EQ(P(e, 143, 499), 5);

    // Shrinking keeps the upper-left part; rows that remain, such as 390, keep their blank shuttle
    // value 1.
    e.doc.ResizeDocument(100, 400, false);
    EXPECT_EQ(A(e, 100, 3), 0x12);
    EXPECT_EQ(B(e, 0, 450 - 60), 1);
    EXPECT_EQ(e.doc.StitchPlane.size(), 400u);
    e.doc.ResizeDocument(100, 450, false);
    EXPECT_EQ(B(e, 5, 420), 1);       // narrower-or-equal: new rows get main shuttle 1
    EXPECT_EQ(A(e, 100, 420), 0);
}

TEST(PatternDocument, ResizeWithScaleResamplesByNearestNeighbour)
{
    DocEnv e;
    e.blank(2, 2);
    A(e, 0, 0) = 1;
    A(e, 1, 0) = 2;
    A(e, 0, 1) = 3;
    A(e, 1, 1) = 4;
    A(e, 2, 1) = 0x77;
    e.doc.RenderLayer();
    e.doc.ShowControlColumns();
    // The expected grid matches taking source x * oldW / newW and row y * oldH / newH: 2 rows to 3
    // maps rows 0, 1, 2 to 0, 0, 1.
    e.doc.ResizeDocument(4, 3, true);
    const int want[3][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(A(e, x, y), want[y][x]) << x << "," << y;
    // Control bytes are not resampled: the 0x77 of old row 1 stays on row 1 at the new width, and
    // the new row 2 gets 0.
    EXPECT_EQ(A(e, 4, 1), 0x77);
    EXPECT_EQ(A(e, 4, 2), 0);
    // Shrinking from 4 to 2 picks stitches 0 and 2, giving back 1 and 2.
    e.doc.ResizeDocument(2, 1, true);
    EXPECT_EQ(A(e, 0, 0), 1);
    EXPECT_EQ(A(e, 1, 0), 2);
}

TEST(PaletteManager, EveryChangeNotifiesExactlyOnce)
{
    TPaletteManager pal;
    int calls = 0;
    const auto connection = QObject::connect(&pal, &TPaletteManager::changed, [&] { ++calls; });
    // Pack(1, 2, 3) puts red in the low byte, giving 0x030201, while ColorTable returns the same
    // entry as qRgb.
    pal.SetColor(5, TPaletteManager::Pack(1, 2, 3));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pal.GetColor(5), 0x030201u);
    EXPECT_EQ(pal.ColorTable()[5], qRgb(1, 2, 3));
    std::array<uint32_t, 256> all{};
    pal.SetAll(all);
    EXPECT_EQ(calls, 2);
    // Changes made between BeginUpdate and EndUpdate send one notification at the end.
    pal.BeginUpdate();
    pal.SetRgb(1, 9, 9, 9);
    pal.SetRgb(2, 9, 9, 9);
    pal.EndUpdate();
    EXPECT_EQ(calls, 3);
    QObject::disconnect(connection);
    pal.SetRgb(1, 0, 0, 0);
    EXPECT_EQ(calls, 3);
}

TEST(PaletteManager, CanvasColourTableFollowsThePalette)
{
    DocEnv e;
    e.blank(4, 4);
    // The canvas colour table follows palette changes without any call on the document.
    e.palette.SetRgb(7, 10, 20, 30);
    EXPECT_EQ(e.doc.Canvas.color(7), qRgb(10, 20, 30));
    EXPECT_EQ(e.doc.Canvas.colorCount(), 256);
}

TEST(ColorManager, SetsAndCounts)
{
    TColorManager cm;
    // Adding an index twice counts once, and removing an absent one does nothing. The AllExcept
    // calls mark all 256 indices but the ones given, and ProtectOnly leaves just the ones given.
    cm.AddProtected(3);
    cm.AddProtected(3);
    EXPECT_EQ(cm.ProtectedCount(), 1);
    cm.RemoveProtected(4);
    EXPECT_EQ(cm.ProtectedCount(), 1);
    cm.ProtectAllExcept(5);
    EXPECT_FALSE(cm.IsProtected(5));
    EXPECT_TRUE(cm.IsProtected(0));
    EXPECT_TRUE(cm.IsProtected(255));
    EXPECT_EQ(cm.ProtectedCount(), 255);
    cm.ProtectAllExcept(1, 2);
    EXPECT_EQ(cm.ProtectedCount(), 253);
    EXPECT_FALSE(cm.IsProtected(2));
    cm.ProtectOnly(7, 9);
    EXPECT_EQ(cm.ProtectedCount(), 2);
    EXPECT_TRUE(cm.IsProtected(9));
    EXPECT_FALSE(cm.IsProtected(5));
    cm.ClearProtected();
    EXPECT_EQ(cm.ProtectedCount(), 0);
    cm.TransparentAllExcept(18);
    EXPECT_FALSE(cm.IsTransparent(18));
    EXPECT_TRUE(cm.TransparentTable()[17]);
    EXPECT_EQ(cm.TransparentCount(), 255);
    cm.RemoveTransparent(17);
    EXPECT_EQ(cm.TransparentCount(), 254);
    cm.ClearTransparent();
    EXPECT_FALSE(cm.IsTransparent(0));
}

TEST(FixedColors, DefaultsWithoutAColorSectionAndConfigValuesOn7FOnly)
{
    DocEnv e;
    // Without a Color section in the profile the palette gets fixed defaults, and FeederColors
    // mirrors them.
    e.doc.ApplyFixedColors(e.config);
    EXPECT_EQ(e.palette.GetRgb(0), qRgb(247, 0, 0));
    EXPECT_EQ(e.palette.GetRgb(9), qRgb(253, 164, 66));
    EXPECT_EQ(e.palette.GetRgb(17), qRgb(185, 133, 111));
    EXPECT_EQ(e.palette.GetRgb(18), qRgb(255, 255, 255));
    EXPECT_EQ(e.palette.GetRgb(19), qRgb(159, 159, 255));
    EXPECT_EQ(e.palette.GetRgb(20), qRgb(0, 128, 255));
    EXPECT_EQ(e.palette.GetRgb(24), qRgb(192, 192, 192));
    EXPECT_EQ(e.palette.GetRgb(34), qRgb(247, 0, 0));
    EXPECT_EQ(e.palette.GetRgb(64), qRgb(255, 128, 255));
    EXPECT_EQ(e.palette.GetRgb(255), qRgb(0, 0, 0));
    EXPECT_EQ(e.doc.FeederColors[19], qRgb(159, 159, 255));

    e.config.loadFromText(QStringLiteral("[Color]\nRed0=1\nGreen0=2\nBlue0=3\nRed15=9\nGreen15=9\nBlue15=9\n"));
    int calls = 0;
    QObject::connect(&e.palette, &TPaletteManager::changed, [&] { ++calls; });
    // Profile values apply to the feeder indices in one pass with a single change notification.
    e.doc.ApplyFixedColors(e.config);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.palette.GetRgb(0), qRgb(1, 2, 3));
    EXPECT_EQ(e.palette.GetRgb(15), qRgb(9, 9, 9));
    EXPECT_EQ(e.doc.FeederColors[0], qRgb(1, 2, 3));

    DocEnv six;
    six.doc.MachineType = 6;
    six.doc.SetMachineIndices(6);
    // On 6F index 15 is 1F, so the profile's entry 15 is not applied, and the two codes after it
    // take the colours 7F gives to 19 and 20.
    six.config.loadFromText(QStringLiteral("[Color]\nRed15=9\nGreen15=9\nBlue15=9\n"));
    six.doc.ApplyFixedColors(six.config);
    EXPECT_EQ(six.palette.GetRgb(15), qRgb(255, 255, 255));   // "1F" on 6F, not feeder 15
    EXPECT_EQ(six.palette.GetRgb(16), qRgb(159, 159, 255));
    EXPECT_EQ(six.palette.GetRgb(17), qRgb(0, 128, 255));
}

TEST(FixedColors, FeederColoursSaveToConfig)
{
    DocEnv e;
    e.doc.ApplyFixedColors(e.config);
    e.doc.FeederColors[4] = qRgb(11, 12, 13);
    // Saving writes colour keys for feeders 0 to 17 only; reading under "color" finds the value
    // written under "Color".
    e.doc.SaveFeederColors(e.config);
    EXPECT_EQ(e.config.readInteger(QStringLiteral("color"), QStringLiteral("Green4")), 12);
    EXPECT_TRUE(e.config.valueExists(QStringLiteral("Color"), QStringLiteral("Blue17")));
    EXPECT_FALSE(e.config.valueExists(QStringLiteral("Color"), QStringLiteral("Red18")));
}

// Every pixel value against every plane byte, on rows wide enough for the
// 16-stitch path and its tail.
TEST(PatternDocument, ComposeAndRenderRulesHoldForEveryByteValue)
{
    // Reference compose per layer. Row a of the plane holds byte a and column x holds pixel x %
    // 256, so every pixel meets every byte, and 259 = 16 * 16 + 3 needles reach a tail.
    auto composeRule = [](int layer, int p, int a, int index1F) -> int {
        switch (layer) {
        case 0: return p < 32 ? (a & 224) + p : (p == 128 || p == 64 || p == 32) ? (a & 224) + index1F : a;
        case 1: return p == 128 ? a | 128 : a & 127;
        case 2: return p == 64 ? a | 64 : a & 191;
        case 3: return p == 32 ? a | 32 : a & 223;
        case 4: return p == 23 ? a | 32 : a & 223;
        default: {
            const int codes[7] = {1, 2, 4, 8, 16, 64, 128};
            return (a & 32) + (p >= 33 && p <= 39 ? codes[p - 33] : 33);
        }
        }
    };
    // Reference render per layer; on layer 5, bit 32 of B is masked off, and any byte that is not
    // one of the listed codes shows 33.
    auto renderRule = [](int layer, int a, int index1F) -> int {
        switch (layer) {
        case 0: return a & 31;
        case 1: return a & 128 ? 128 : index1F;
        case 2: return a & 64 ? 64 : index1F;
        case 3: return a & 32 ? 32 : index1F;
        case 4: return a & 32 ? 23 : index1F;
        default:
            switch (a & 223) {
            case 2: return 34;
            case 4: return 35;
            case 8: return 36;
            case 16: return 37;
            case 64: return 38;
            case 128: return 39;
            default: return 33;
            }
        }
    };
    for (int machine : {6, 7}) {
        DocEnv e;
        e.blank(259, 256, machine);
        const int i1F = e.doc.Index1F;
        for (int layer = 0; layer < 6; ++layer) {
            // Layers 4 and 5 live in the shuttle plane, the rest in the stitch plane.
            Plane& plane = layer >= 4 ? e.doc.ShuttlePlane : e.doc.StitchPlane;
            for (int a = 0; a < 256; ++a)
                for (int x = 0; x < 259; ++x) {
                    plane[size_t(a)][size_t(x)] = uint8_t(a);
                    e.doc.CanvasLine(a)[x] = uint8_t(x % 256);
                }
            e.doc.ShownLayer = layer;
            e.doc.ComposeLayer();
            int wrong = 0;
            for (int a = 0; a < 256; ++a)
                for (int x = 0; x < 259; ++x)
                    wrong += plane[size_t(a)][size_t(x)] != composeRule(layer, x % 256, a, i1F);
            EXPECT_EQ(wrong, 0) << "compose layer " << layer << " machine " << machine;

            for (int a = 0; a < 256; ++a)
                for (int x = 0; x < 259; ++x)
                    plane[size_t(a)][size_t(x)] = uint8_t((a + x) % 256);
            e.doc.EditLayer = layer;
            e.doc.RenderLayer();
            wrong = 0;
            for (int a = 0; a < 256; ++a)
                for (int x = 0; x < 259; ++x)
                    wrong += e.doc.CanvasLine(a)[x] != renderRule(layer, (a + x) % 256, i1F);
            EXPECT_EQ(wrong, 0) << "render layer " << layer << " machine " << machine;
        }
    }
}

TEST(PatternDocument, RebuildHooksRunAroundARenderedCanvas)
{
    DocEnv e;
    int before = 0;
    std::vector<int> seen;
    QObject::connect(&e.doc, &PatternDocument::aboutToRebuild, [&] { ++before; });
    QObject::connect(&e.doc, &PatternDocument::rebuilt, [&] {
        const PatternDocument& d = e.doc;
        seen = {d.CanvasLine(0)[0], d.CanvasLine(0)[d.PatternWidth], d.ShownLayer, d.DocumentOpen};
    });
    e.doc.SetPatternSize(8, 2);
    e.doc.ApplyFixedColors(e.config);
    e.doc.CreateBlankDocument();
    EXPECT_EQ(before, 1);
    // When rebuilt fires the canvas is already drawn: 1F at needle 0, 100 in the first control
    // column, layer 0 shown and the document open.
    EXPECT_EQ(seen, (std::vector<int>{18, 100, 0, 1}));
}

TEST(PatternDocument, ModifiedFlagChangesInOnePlaceAndTellsOnlyOnChange)
{
    DocEnv e;
    std::vector<bool> told;
    {
        QObject subscriber;
        // The connection takes subscriber as its context, so it ends when subscriber goes out of
        // scope.
        QObject::connect(&e.doc, &PatternDocument::modifiedChanged, &subscriber, [&](bool m) { told.push_back(m); });
        e.doc.MarkModified();
        // A second MarkModified changes nothing, so it sends nothing.
        e.doc.MarkModified();
        e.doc.SetModified(false);
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
    }
    // The subscription ended with its subscriber.
    e.doc.MarkModified();
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(e.doc.DocumentModified);
}

TEST(PatternDocument, DocumentMayOutliveOrPrecedeItsPaletteSubscription)
{
    // The document listens to the palette through a connection that ends
    // with either side, so neither destruction order leaves a dangling hook.
    auto palette = std::make_unique<TPaletteManager>();
    TColorManager colors;
    auto doc = std::make_unique<PatternDocument>(*palette, colors);
    doc.reset();
    palette->SetRgb(3, 1, 2, 3);   // no listener left behind
    auto doc2 = std::make_unique<PatternDocument>(*palette, colors);
    // The palette now goes before the document that listens to it.
    palette.reset();
    SUCCEED();
}

TEST(PatternDocument, NewDocumentStartsBlankOrFromWhatWasJustRead)
{
    DocEnv e;
    e.blank(30, 20);
    e.doc.RoundsTable[0] = {1, 2, 3};
    e.doc.SetEditLayer(LayerElastic);
    e.doc.SetFileName(QStringLiteral("old.hly"));
    e.doc.MarkModified();
    int rebuilt = 0;
    QObject::connect(&e.doc, &PatternDocument::rebuilt, &e.doc, [&] { ++rebuilt; });

    // Blank, clamped to the size limits, on the machine asked for.
    e.doc.NewDocument({PatternDocument::NewDocumentRecipe::Source::Blank, 9000, 0, 6, &e.config, QString()});
    // The blank recipe clamped width 9000 to 5000 and height 0 to 1, and signalled rebuilt once.
    // It also reset the rounds table, edit layer, file name and modified flag.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(e.doc.PatternWidth, 5000);
    EXPECT_EQ(e.doc.PatternHeight, 1);
    EXPECT_EQ(e.doc.MachineType, 6);
    EXPECT_EQ(e.doc.RoundsTable[0], RoundEntry{});
    EXPECT_EQ(e.doc.EditLayer, LayerColors);
    EXPECT_TRUE(e.doc.CurrentFileName.isEmpty());
    EXPECT_FALSE(e.doc.DocumentModified);
    EXPECT_TRUE(e.doc.DocumentOpen);
    // 5000 stitches plus 16 control columns.
    EXPECT_EQ(e.doc.Canvas.width(), 5016);

    // Just read: the planes taken over stay, and the file is named.
    PatternData data = e.doc;
    // A copy of the document's pattern data, resized to 4 x 3, supplies the planes handed over.
    data.PatternWidth = 4;
    data.PatternHeight = 3;
    data.SizePlanes();
    for (PlaneRow& row : data.StitchPlane)
        std::fill(row.begin(), row.begin() + 4, uint8_t(5));
    // TakeData installs the planes. NewDocument with JustRead keeps them and renders the canvas
    // from them, resets the edit layer and names the file without marking it modified.
    e.doc.TakeData(std::move(data));
    e.doc.SetEditLayer(LayerTerry);
    e.doc.NewDocument({PatternDocument::NewDocumentRecipe::Source::JustRead, 0, 0, 0, nullptr, QStringLiteral("a.hly")});
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(e.doc.PatternWidth, 4);
    EXPECT_EQ(A(e, 3, 2), 5);
    EXPECT_EQ(P(e, 3, 2), 5);
    EXPECT_EQ(e.doc.EditLayer, LayerColors);
    EXPECT_EQ(e.doc.CurrentFileName, QStringLiteral("a.hly"));
    EXPECT_FALSE(e.doc.DocumentModified);
}
