// Layer switching, single-layer and all-layers views, and the machine-type command.
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/MachineTypeCommand.h"
#include "sockpaint/knitting/untLayers.h"

#include "common/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a blank 8 x 4 document whose canvas is bound before the layer control is
// built on the same context; prompts records any messages.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = MakePaintContext(&prompts);
        PatternDocument& d = doc();
        d.PatternWidth = 8;
        d.PatternHeight = 4;
        d.CreateBlankDocument();
        ctx->BindCanvas();
        layers = std::make_unique<TLayerControl>(*ctx);
    }
    PatternDocument& doc() { return ctx->Document(); }
    // Reads the 8-bit palette index of a canvas pixel.
    int pixel(int x, int y) { return doc().Canvas.constScanLine(y)[x]; }

    ScriptedPrompts prompts;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<TLayerControl> layers;
};

// Index 128 selects elastic, 64 overlap, 32 terry and 23 heel; 33 and 39 select the main shuttle;
// 0, 4, 18, 24 and 40 fall back to the colour layer.
TEST(LayerTags, TagsSelectTheirLayer)
{
    struct Case { int tag; int layer; };
    const Case cases[] = {{4, LayerColors}, {0, LayerColors}, {18, LayerColors}, {24, LayerColors},
                          {128, LayerElastic}, {64, LayerOverlap}, {32, LayerTerry}, {23, LayerHeel},
                          {33, LayerMainShuttle}, {39, LayerMainShuttle}, {40, LayerColors}};
    for (const Case& c : cases)
        EXPECT_EQ(LayerForTag(c.tag), c.layer) << "tag " << c.tag;
}

TEST_F(LayerTest, ElasticLayerShowsMarkersAndLocksItsBox)
{
    // A 1F stitch with the elastic bit at (2, 1), so the elastic view must show a marker there and
    // plain 1F beside it.
    doc().StitchPlane[1][2] = uint8_t(doc().Index1F | 128);
    ASSERT_TRUE(layers->ChooseLayer(128));
    EXPECT_EQ(doc().EditLayer, LayerElastic);
    EXPECT_EQ(doc().ShownLayer, LayerElastic);
    EXPECT_EQ(ctx->DrawingColor(), 128);
    EXPECT_EQ(pixel(2, 1), 128);
    EXPECT_EQ(pixel(3, 1), doc().Index1F);
    const LayerBoxes& b = layers->Boxes();
    // The edited layer's box is ticked and locked, while the other boxes stay free and unticked;
    // the Show flags follow the boxes.
    EXPECT_TRUE(b.checked[BoxElastic]);
    EXPECT_FALSE(b.enabled[BoxElastic]);
    for (int box : {BoxPlating, BoxOverlap, BoxTerry}) {
        EXPECT_FALSE(b.checked[size_t(box)]);
        EXPECT_TRUE(b.enabled[size_t(box)]);
    }
    EXPECT_TRUE(doc().ShowElastic);
    EXPECT_FALSE(doc().ShowPlating);
}

TEST_F(LayerTest, SwitchingComposesTheEditsOfTheShownLayer)
{
    // The marker drawn on the canvas reaches the plane only when the layer switch composes the
    // canvas back before rendering the colour layer.
    layers->ChooseLayer(128);
    doc().Canvas.scanLine(0)[5] = 128;   // drawn into the elastic layer
    layers->ChooseLayer(4);
    EXPECT_EQ(doc().EditLayer, LayerColors);
    EXPECT_EQ(doc().StitchPlane[0][5] & 128, 128);
    EXPECT_EQ(pixel(5, 0), doc().Index1F);   // the colour layer shows the colour
}

// When all layers are shown, another layer's marker covers only background (1F) stitches: the
// colour-3 stitch keeps its colour, and the 1F stitch shows the terry marker.
TEST_F(LayerTest, AllLayersShowsOtherMarkersOnlyOnBackground)
{
    // 2C-1 (code 3) with terry, and a 1F stitch with terry.
    doc().StitchPlane[0][0] = uint8_t(3 | 32);
    doc().StitchPlane[0][1] = uint8_t(doc().Index1F | 32);
    doc().RenderLayer();   // the canvas shows the planes as edited
    layers->SetAll(true);
    layers->ChooseLayer(32);   // terry layer, overlaid
    EXPECT_EQ(pixel(0, 0), 32);
    EXPECT_EQ(pixel(1, 0), 32);
    layers->ChooseLayer(4);    // colour layer, overlaid
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(1, 0), 32);
    const LayerBoxes& b = layers->Boxes();
    for (int box = 0; box < 4; ++box)
        EXPECT_TRUE(b.checked[size_t(box)]);
    EXPECT_FALSE(b.enabled[BoxPlating]);
    EXPECT_TRUE(b.enabled[BoxTerry]);
}

// Unticking "all" leaves the locked elastic box ticked, because the edited layer must stay shown.
TEST_F(LayerTest, AllBoxUntickClearsOnlyEnabledBoxes)
{
    layers->SetAll(true);
    layers->ChooseLayer(128);
    layers->SetAll(false);
    const LayerBoxes& b = layers->Boxes();
    EXPECT_TRUE(b.checked[BoxElastic]);   // disabled: the edited layer stays shown
    EXPECT_FALSE(b.checked[BoxPlating]);
    EXPECT_FALSE(doc().ShowPlating);
}

// Choosing the heel layer rebuilds the missing shuttle plane with one row per pattern row, filler
// 1 in stitch columns and 0 in the signal bytes. No box is ticked for a shuttle layer.
TEST_F(LayerTest, ShuttleLayersCreateTheirPlaneAndCheckNoBox)
{
    doc().ShuttlePlane.clear();
    ASSERT_TRUE(layers->ChooseLayer(23));
    ASSERT_EQ(doc().ShuttlePlane.size(), size_t(doc().PatternHeight));
    EXPECT_EQ(doc().ShuttlePlane[0][0], 1);
    EXPECT_EQ(doc().ShuttlePlane[0][size_t(doc().PatternWidth)], 0);
    for (bool c : layers->Boxes().checked)
        EXPECT_FALSE(c);
    EXPECT_EQ(pixel(0, 0), doc().Index1F);
}

TEST_F(LayerTest, PaletteButtonOfAShuttleColourStartsAnEmptyPlane)
{
    doc().ShuttlePlane.clear();
    // The second argument marks a choice from a palette button. The new plane's bytes are 0, and
    // code 0 shows as main shuttle index 33.
    ASSERT_TRUE(layers->ChooseLayer(35, true));
    EXPECT_EQ(doc().EditLayer, LayerMainShuttle);
    EXPECT_EQ(ctx->DrawingColor(), 35);
    ASSERT_EQ(doc().ShuttlePlane.size(), size_t(doc().PatternHeight));
    EXPECT_EQ(doc().ShuttlePlane[3][7], 0);
    EXPECT_EQ(pixel(7, 3), 33);   // shuttle code 0 shows main shuttle 1
}

// After MarkFresh, choosing the same layer renders the canvas again from the planes. Composing
// instead would write the canvas's old pixel over the rewritten plane byte.
TEST_F(LayerTest, FreshCanvasIsRenderedWithoutComposing)
{
    layers->ChooseLayer(128);
    // The planes were rewritten behind the canvas (as the colour configuration does).
    doc().StitchPlane[0][0] = uint8_t(doc().Index1F | 128);
    layers->MarkFresh();
    layers->ChooseLayer(128);   // same layer, but fresh: rendered again, not composed
    EXPECT_EQ(pixel(0, 0), 128);
    EXPECT_EQ(doc().StitchPlane[0][0] & 128, 128);
    EXPECT_FALSE(layers->Fresh());
}

// With no open document the choice fails and the edit layer keeps its value.
TEST_F(LayerTest, NothingWithoutDocument)
{
    doc().DocumentOpen = false;
    EXPECT_FALSE(layers->ChooseLayer(128));
    EXPECT_EQ(doc().EditLayer, LayerColors);
}

// Moving from 7F to 6F moves the 1F index from 18 to 15. The 6C-1 stitch has no 6F counterpart and
// becomes 1F. The drawing colour resets to IndexR1, and the canvas is rendered again.
TEST_F(LayerTest, MachineTypeSwitchMovesSpecialIndicesAndLoses6C)
{
    doc().StitchPlane[0][0] = 15;   // 6C-1 on 7F
    doc().StitchPlane[0][1] = 18;   // 1F on 7F
    doc().RenderLayer();
    PrepareMachineTypeCommand(*ctx);
    ApplyMachineType(*ctx, 6);
    EXPECT_EQ(doc().MachineType, 6);
    EXPECT_EQ(doc().Index1F, 15);
    EXPECT_EQ(ctx->DrawingColor(), doc().IndexR1);
    EXPECT_EQ(doc().StitchPlane[0][0] & 31, 15);
    EXPECT_EQ(doc().StitchPlane[0][1] & 31, 15);
    EXPECT_EQ(pixel(1, 0), 15);   // rendered again
    ApplyMachineType(*ctx, 7);
    // Going back to 7F turns 1F into 18, so the stitch that was 6C-1 stays 1F.
    EXPECT_EQ(doc().StitchPlane[0][0] & 31, 18);   // the 6C colour does not come back
}

// A pattern without 6C colours, holding an overlap stitch and a tuck, survives two round trips
// byte for byte.
TEST_F(LayerTest, MachineTypeRoundTripKeepsPatternWithout6C)
{
    doc().StitchPlane[2][3] = uint8_t(4 | 64);
    doc().StitchPlane[2][4] = uint8_t(19);   // tuck on 7F
    doc().RenderLayer();
    const Plane before = doc().StitchPlane;
    ApplyMachineType(*ctx, 6);
    ApplyMachineType(*ctx, 7);
    ApplyMachineType(*ctx, 6);
    ApplyMachineType(*ctx, 7);
    EXPECT_EQ(doc().StitchPlane, before);
}

// A context without a document still takes the new type and its indices (tuck becomes 16), but its
// canvas stays empty.
TEST_F(LayerTest, MachineTypeWithoutDocumentChangesOnlyIndices)
{
    const auto fresh = MakePaintContext(&prompts);
    ApplyMachineType(*fresh, 6);
    EXPECT_EQ(fresh->Document().MachineType, 6);
    EXPECT_EQ(fresh->Document().IndexTuck, 16);
    EXPECT_TRUE(fresh->Document().Canvas.isNull() || fresh->Document().Canvas.width() == 0);
}

}
