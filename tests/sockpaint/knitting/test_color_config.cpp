// Colour configuration rules (used colours, items, change rule, duplicates,
// applying the mapping), colour usage, factory shades, exchange, the blend and
// main-shuttle names, and the overlay refresh of the layer control.
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/ColorConfig.h"
#include "sockpaint/knitting/untLayers.h"

#include "common/ScriptedPrompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests ColorConfig, which remaps yarn colours and functions in a pattern. It covers listing the
// colours on the canvas, the per-machine item list, the check on a proposed change, duplicate
// detection, and applying a mapping to the stored stitch plane and the shown canvas as one undo
// step. Further tests cover greying unused shades, swapping two colours, blend and main-shuttle
// names, and the layer control's overlay. The fixture builds a PaintContext with scripted prompts,
// a temporary undo folder and a blank pattern. It binds the canvas and only then creates a
// TLayerControl; tests call make() again to change machine or size. px gives the shown canvas byte
// and st the stored StitchPlane byte, whose low bits hold the colour while 32, 64 and 128 mark
// functions.
class ColorConfigTest : public ::testing::Test {
protected:
    // Each call replaces the whole context, undo folder and layer control, so nothing from an
    // earlier call is kept.
    void make(int machine = 7, int w = 8, int h = 4)
    {
        ctx = MakePaintContext(&prompts);
        undoDir = std::make_unique<QTemporaryDir>();
        ctx->Undo().SetUndoFolder(undoDir->path());
        PatternDocument& d = doc();
        d.PrepareNewPattern(w, h, machine);
        d.CreateBlankDocument();
        ctx->BindCanvas();
        layers = std::make_unique<TLayerControl>(*ctx);
    }
    void SetUp() override { make(); }
    PatternDocument& doc() { return ctx->Document(); }
    // The first test writes px(8, 0) on an 8-wide pattern, which is a control column past the
    // pattern width.
    uint8_t& px(int x, int y) { return doc().Canvas.scanLine(y)[x]; }
    // StitchPlane is indexed row first, then column.
    uint8_t& st(int x, int y) { return doc().StitchPlane[size_t(y)][size_t(x)]; }

    ScriptedPrompts prompts;
    std::unique_ptr<QTemporaryDir> undoDir;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<TLayerControl> layers;
};

TEST_F(ColorConfigTest, UsedColoursSkipBlendsOrFunctionsAndKeepThe24Lowest)
{
    px(0, 0) = 3;
    px(1, 0) = 25;    // blend colour
    px(2, 0) = 128;   // elastic marker
    px(3, 0) = 200;
    px(8, 0) = 7;     // control column: never counted
    // Untouched pixels of the blank canvas count as 18. The flag picks which group is dropped:
    // false drops blend 25 and keeps elastic 128, and true does the reverse. The list is
    // ascending.
    EXPECT_EQ(ColorConfig::UsedColourList(doc().Canvas, 8, false), (std::vector<int>{3, 18, 128, 200}));
    EXPECT_EQ(ColorConfig::UsedColourList(doc().Canvas, 8, true), (std::vector<int>{3, 18, 25, 200}));

    make(7, 30, 1);
    for (int x = 0; x < 30; ++x)
        px(x, 0) = uint8_t(150 + x);   // 30 illegal colours
    int found = 0;
    // found counts all 30 distinct colours, but the list is capped at 24 and keeps the lowest, 150
    // to 173.
    const auto list = ColorConfig::UsedColourList(doc().Canvas, 30, true, &found);
    EXPECT_EQ(found, 30);
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(list.front(), 150);
    EXPECT_EQ(list.back(), 173);
}

TEST_F(ColorConfigTest, ItemsFollowTheMachineAndTheMode)
{
    auto items = ColorConfig::Items(doc(), false);
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(items[17].Text, QStringLiteral("6C-3"));
    EXPECT_EQ(items[18].Index, 18);
    // An item's Index is not its position: position 21 holds 128 and position 23 holds 32.
    EXPECT_EQ(items[21].Index, 128);
    EXPECT_EQ(items[23].Index, 32);
    // With the mode flag true, machine 7 offers 21 items instead of 24.
    EXPECT_EQ(ColorConfig::Items(doc(), true).size(), 21u);
    EXPECT_EQ(ColorConfig::IndexOfItem(items, -1, 18), 18);   // empty row = 1F

    // On machine 6 the list is shorter, 1F sits at position 15, and functions start at index 18.
    make(6);
    items = ColorConfig::Items(doc(), false);
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[15].Text, QStringLiteral("1F"));
    EXPECT_EQ(items[15].Index, 15);
    EXPECT_EQ(items[18].Index, 128);
    EXPECT_EQ(ColorConfig::FunctionThreshold(6), 18);
    EXPECT_EQ(ColorConfig::ItemOfIndex(items, 17), 17);   // R1
}

TEST_F(ColorConfigTest, ChangeRuleKeepsYarnAndFunctionsApart)
{
    const auto items = ColorConfig::Items(doc(), false);
    struct Case {
        int source, newItem;
        bool warns;
        int item;
    };
    const Case cases[] = {
        {3, 7, false, 7},     // yarn to yarn
        {3, 21, true, 3},     // yarn to elastic: back to its own item
        {128, 23, false, 23}, // elastic to terry
        {128, 3, true, -1},   // elastic to 2C-1: row becomes empty
        {18, 22, true, 18},   // 1F to overlap
    };
    for (const Case& c : cases) {
        // A refused change sets a warning and falls back. A yarn source returns to its own item, a
        // function source gets -1 (an empty row), and 1F returns to 18.
        const auto r = ColorConfig::CheckChange(items, c.source, c.newItem, 7, true);
        EXPECT_EQ(!r.warning.isEmpty(), c.warns) << c.source << " -> " << c.newItem;
        EXPECT_EQ(r.item, c.item) << c.source << " -> " << c.newItem;
    }
    // With the last argument false the warning is the Chinese text; with true, as in the next
    // check, it is English.
    EXPECT_EQ(ColorConfig::CheckChange(items, 3, 21, 7, false).warning,
              QStringLiteral("请选择添纱颜色，不能选择橡筋、重色或拉毛."));
    // Moving overlap source 64 onto yarn item 0 is refused as well.
    EXPECT_EQ(ColorConfig::CheckChange(items, 64, 0, 7, true).warning,
              QStringLiteral("Prease select Elastic,Overlap or Terry."));
}

TEST_F(ColorConfigTest, DuplicatesIgnore1F)
{
    // Repeats of the 1F index passed as the second argument are not reported.
    EXPECT_TRUE(ColorConfig::DuplicatePairs({18, 18, 3}, 18).empty());
    // Each pair of equal entries is reported: three 7s give three pairs, the first being positions
    // 0 and 2.
    const auto pairs = ColorConfig::DuplicatePairs({7, 2, 7, 7}, 18);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], std::make_pair(0, 2));
    doc().SetEnglishInterface(false);
    EXPECT_EQ(ColorConfig::RepeatedUseText(doc(), 7), QStringLiteral("3C-2梭子重复使用，是否忽略？"));
}

TEST_F(ColorConfigTest, ApplyingMovesColoursAndKeepsTheirLookAndFunctions)
{
    st(0, 0) = uint8_t(3 | 32);   // 2C-1 with terry
    st(1, 0) = 5;
    doc().RenderLayer();
    ctx->Palette().SetRgb(3, 10, 20, 30);
    const QRgb old7 = ctx->Palette().GetRgb(7);
    // The first list holds sources and the second their targets, position by position: 3 moves to
    // 7, while 5 and 18 map to themselves.
    ColorConfig::Mapping m{{3, 5, 18}, {7, 5, 18}, true, true};
    ASSERT_TRUE(ColorConfig::ApplyMapping(*ctx, m, true, layers.get()));
    // Only the colour bits change; terry bit 32 stays set.
    EXPECT_EQ(st(0, 0), 7 | 32);
    EXPECT_EQ(st(1, 0), 5);
    EXPECT_EQ(px(0, 0), 7);
    // The target shade takes the source's RGB, so the pattern keeps its look after the move.
    EXPECT_EQ(ctx->Palette().GetRgb(7), qRgb(10, 20, 30));
    EXPECT_TRUE(doc().LegalityPassed);
    EXPECT_TRUE(doc().DocumentModified);

    // One undo step brings back planes and palette.
    ASSERT_TRUE(ctx->Undo().Undo());
    EXPECT_EQ(st(0, 0), 3 | 32);
    EXPECT_EQ(ctx->Palette().GetRgb(7), old7);
}

TEST_F(ColorConfigTest, FunctionsRemapWithoutCarryingIntoTheNextBit)
{
    make(6);
    // On machine 6 the colour 15 is 1F.
    st(0, 0) = uint8_t(15 | 128);        // elastic
    st(1, 0) = uint8_t(15 | 128 | 32);   // elastic and terry
    st(2, 0) = uint8_t(2 | 64);          // overlap, untouched
    doc().RenderLayer();
    layers->ChooseLayer(128);            // the elastic layer is shown
    // Function 128 (elastic) is mapped to 32 (terry), and 15 stays as it is.
    ColorConfig::Mapping m{{15, 128}, {15, 32}, true, false};
    ColorConfig::ApplyMapping(*ctx, m, true, layers.get());
    EXPECT_EQ(st(0, 0), 15 | 32);
    // A byte that already has 32 ends as 15|32; the new 32 is not added to the old one, which
    // would give 64.
    EXPECT_EQ(st(1, 0), 15 | 32);        // keeps the one target function
    // Overlap 64 is not in the mapping and stays.
    EXPECT_EQ(st(2, 0), 2 | 64);

    // An empty function row (1F) leaves the function alone.
    ColorConfig::Mapping keep{{32}, {doc().Index1F}, true, false};
    ColorConfig::ApplyMapping(*ctx, keep, false, layers.get());
    EXPECT_EQ(st(0, 0), 15 | 32);
}

TEST_F(ColorConfigTest, RawColoursComeFromTheCanvasAndLeftoversStayIllegal)
{
    // The stored byte holds 1F with overlap while the canvas shows 200, so the mapping's raw
    // colours come from the canvas.
    st(0, 0) = uint8_t(18 | 64);
    px(0, 0) = 200;
    px(1, 0) = 201;
    px(2, 0) = 4;
    ColorConfig::Mapping m{{4, 200}, {4, 18}, false, true};   // 201 was not offered
    ColorConfig::ApplyMapping(*ctx, m, true, layers.get());
    // Mapping 200 to 18 gives 1F, and the stored overlap bit survives.
    EXPECT_EQ(st(0, 0), 18 | 64);   // 1F, overlap kept
    EXPECT_EQ(st(2, 0), 4);
    EXPECT_EQ(st(1, 0), 18);        // stored colour unchanged
    EXPECT_EQ(px(1, 0), 201);       // still shown, still illegal
    // Colour 201 was left out of the mapping, so the pattern stays illegal.
    EXPECT_FALSE(doc().LegalityPassed);
    EXPECT_TRUE(ColorConfig::ImageIllegal(doc()));
}

TEST_F(ColorConfigTest, UsageGreysUnusedShadesOnBothMachines)
{
    make(6);
    px(0, 0) = 2;
    ColorConfig::ShowColourUsage(doc());
    // On machine 6, any shade not painted on the canvas is set to grey 192.
    EXPECT_EQ(ctx->Palette().GetRgb(0), qRgb(192, 192, 192));
    EXPECT_NE(ctx->Palette().GetRgb(2), qRgb(192, 192, 192));
    EXPECT_NE(ctx->Palette().GetRgb(15), qRgb(192, 192, 192));   // 1F is on the canvas
    EXPECT_EQ(ctx->Palette().GetRgb(16), qRgb(192, 192, 192));   // unused tuck on 6F
    // The feeder colour of an unused shade is greyed as well.
    EXPECT_EQ(doc().FeederColors[0], qRgb(192, 192, 192));

    // Resetting restores factory shades up to 14, but tuck shade 16 on 6F stays grey.
    ColorConfig::ResetFeederColours(doc());
    EXPECT_EQ(ctx->Palette().GetRgb(0), qRgb(255, 0, 0));
    EXPECT_EQ(ctx->Palette().GetRgb(14), qRgb(189, 109, 220));
    EXPECT_EQ(ctx->Palette().GetRgb(16), qRgb(192, 192, 192));   // 6F: left as it is
}

TEST_F(ColorConfigTest, ExchangeSwapsBothColoursOnce)
{
    px(0, 0) = 0;
    px(1, 0) = 1;
    px(2, 0) = 0;
    // Candidates are the used colours in ascending order, including 18 from untouched pixels.
    EXPECT_EQ(ColorConfig::ExchangeCandidates(doc()), (std::vector<int>{0, 1, 18}));
    // Each pixel of either colour is swapped exactly once, so (2, 0) goes from 0 to 1 and is not
    // swapped back.
    ASSERT_TRUE(ColorConfig::ExchangeColours(*ctx, 0, 1));
    EXPECT_EQ(px(0, 0), 1);
    EXPECT_EQ(px(1, 0), 0);
    EXPECT_EQ(px(2, 0), 1);
    // Swapping a colour with itself or using a negative index returns false.
    EXPECT_FALSE(ColorConfig::ExchangeColours(*ctx, 3, 3));
    EXPECT_FALSE(ColorConfig::ExchangeColours(*ctx, -1, 3));
}

TEST_F(ColorConfigTest, BlendAndMainShuttleNames)
{
    doc().SetEnglishInterface(true);
    PatternData::BlendSet set{};
    // A BlendSet flags the items that make up one blend. Items 0 and 21 give the name "1C1-1F" in
    // slot 24, and items 3 and 8 give "2C1-3C3" in slot 26.
    set[0] = 1;
    set[21] = 1;
    std::array<PatternData::BlendSet, 8> sets{};
    sets[0] = set;
    sets[2][3] = sets[2][8] = 1;
    doc().SetBlendSets(sets);
    EXPECT_EQ(doc().IndexNames[24], QStringLiteral("1C1-1F"));
    EXPECT_EQ(doc().IndexNames[26], QStringLiteral("2C1-3C3"));
    // Slot 25 has an empty set, so it keeps its default name and a grey shade, while slot 24 gets
    // its own colour.
    EXPECT_EQ(doc().IndexNames[25], QStringLiteral("Blend Color2"));
    EXPECT_EQ(ctx->Palette().GetRgb(24), qRgb(0, 0, 151));
    EXPECT_EQ(ctx->Palette().GetRgb(25), qRgb(192, 192, 192));
    // The packed code unpacks back to the same set.
    EXPECT_EQ(PatternData::UnpackBlend(doc().BlendColorCodes[0]), set);
    EXPECT_EQ(doc().BlendColorCodes[0][3], 0x10);   // 1F is bit 4 of byte 3

    std::array<MainShuttleEntry, 7> config{};
    config[2] = {0x02, 1};
    // Entry 2 with mask 0x02 names slot 35 (33 + 2). An empty entry 0 keeps "MScolor1", and the
    // second argument is stored in MainShuttleParams.
    doc().SetMainShuttleSettings(config, {3, 4});
    EXPECT_EQ(doc().IndexNames[35], QStringLiteral("R2-R9"));
    EXPECT_EQ(doc().IndexNames[33], QStringLiteral("MScolor1"));
    EXPECT_EQ(doc().MainShuttleParams[1], 4);

    std::array<uint8_t, 8> heel{0, 0, 0, 0, 0, 0, 44, 1};
    // A heel array ending in 44, 1 sets HeelParams[0] to 1, and an empty array resets it to 0.
    doc().SetHeelSettings(heel);
    EXPECT_EQ(doc().HeelParams[0], 1);
    doc().SetHeelSettings({});
    EXPECT_EQ(doc().HeelParams[0], 0);
}

TEST_F(ColorConfigTest, SettingsTravelWithTheUndoSnapshot)
{
    std::array<MainShuttleEntry, 7> config{};
    config[0] = {0x05, 0};
    // The snapshot is taken before the change, so undo restores both the mask and the derived
    // name, and redo puts mask 5 back.
    ctx->SaveUndoState();
    doc().SetMainShuttleSettings(config, {1, 2});
    EXPECT_EQ(doc().IndexNames[33], QStringLiteral("R1-R3"));
    ASSERT_TRUE(ctx->Undo().Undo());
    EXPECT_EQ(doc().MainShuttleConfig[0].Mask, 0);
    EXPECT_EQ(doc().IndexNames[33], QStringLiteral("MScolor1"));
    ASSERT_TRUE(ctx->Undo().Redo());
    EXPECT_EQ(doc().MainShuttleConfig[0].Mask, 5);
}

TEST_F(ColorConfigTest, RefreshShowsOtherLayersOnlyWhileTheirBoxIsTicked)
{
    st(0, 0) = uint8_t(3 | 64);   // 2C-1 with overlap
    st(1, 0) = 4;                 // 2C-2
    st(2, 0) = uint8_t(18 | 128); // 1F with elastic
    doc().RenderLayer();
    // Overlap layer 64 is chosen; plating is unticked and elastic is ticked.
    layers->ChooseLayer(64);
    layers->SetBox(BoxPlating, false);
    layers->SetBox(BoxElastic, true);
    layers->RefreshOverlay();
    // On the chosen layer the pixel shows its function value 64.
    EXPECT_EQ(px(0, 0), 64);
    EXPECT_EQ(px(1, 0), 18);    // no yarn colours while "添纱" is unticked
    // 1F with elastic shows 128 because the elastic box is ticked.
    EXPECT_EQ(px(2, 0), 128);
    layers->SetBox(BoxPlating, true);
    layers->RefreshOverlay();
    // Once plating is ticked, plain yarn shows its own colour 4 again.
    EXPECT_EQ(px(1, 0), 4);
}

}
