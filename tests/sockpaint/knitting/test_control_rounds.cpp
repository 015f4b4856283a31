// Control signals written into rows, the control-area dialog's rules, the
// rounds table conversions, and the undo of each change.
#include "sockpaint/canvas/tools/ToolTestFixture.h"

#include "sockpaint/canvas/tools/WeaveCommands.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/knitting/KnittingData.h"

namespace {

class ControlAreaTest : public ToolTest {
protected:
    TWeaveTool& weave() { return WeaveToolOf(*ctx); }
    // The 16 control pixels of a row as a string of '1' (255) and '0' (100); '?' otherwise.
    std::string controls(int y)
    {
        std::string s;
        for (int k = 0; k < 16; ++k) {
            const int v = px(doc().PatternWidth + k, y);
            s += v == 255 ? '1' : v == 100 ? '0' : '?';
        }
        return s;
    }
    void controlMode(std::initializer_list<int> on)
    {
        ControlAreaChoice c;
        for (int k : on)
            c.bits[size_t(k)] = true;
        ApplyControlAreaChoice(*ctx, c);
        ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::ControlArea).ran);
    }
};

TEST_F(ControlAreaTest, NewDocumentHasNoSignals)
{
    for (int y = 0; y < doc().PatternHeight; ++y)
        EXPECT_EQ(controls(y), std::string(16, '0')) << y;
}

TEST_F(ControlAreaTest, DragWritesExactlyTheChosenCombinationIntoTheDraggedRows)
{
    controlMode({0, 8, 15});   // R1, Slow, R9
    const std::string want = "1000000010000001";
    for (bool upward : {false, true}) {
        newDocument(20, 12);
        controlMode({0, 8, 15});
        // The press column does not matter: the band spans the whole row.
        if (upward)
            drag({7, 6}, {3, 3});
        else
            drag({3, 3}, {7, 6});
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ(controls(y), y >= 3 && y <= 6 ? want : std::string(16, '0')) << "row " << y << " up " << upward;
        // Stitches are untouched.
        EXPECT_EQ(cellsOf(bg()).size(), size_t(20 * 12));
    }
}

TEST_F(ControlAreaTest, NoSignalChosenClearsTheRowsAndOneUndoRestoresThem)
{
    controlMode({1, 12});
    drag({0, 2}, {0, 5});
    ASSERT_EQ(controls(4), "0100000000001000");
    EXPECT_TRUE(doc().DocumentModified);
    controlMode({});
    // A press and release on one cell is a stray click, not a drag: nothing is written.
    drag({0, 4}, {0, 4});
    EXPECT_EQ(controls(4), "0100000000001000");
    // Dragging along the row writes that row alone.
    drag({0, 4}, {3, 4});
    EXPECT_EQ(controls(4), std::string(16, '0'));
    EXPECT_EQ(controls(5), "0100000000001000");
    UndoCommand(*ctx);
    EXPECT_EQ(controls(4), "0100000000001000");
    UndoCommand(*ctx);
    EXPECT_EQ(controls(4), std::string(16, '0'));
}

TEST_F(ControlAreaTest, SignalsReachTheFileOfTheShownSetOnly)
{
    controlMode({0, 9});   // R1, PH1
    drag({0, 1}, {2, 1});
    doc().ComposeLayer();
    EXPECT_EQ(doc().StitchPlane[1][20], 0x01);
    EXPECT_EQ(doc().StitchPlane[1][21], 0x02);
    // The heel layer's set is independent.
    doc().EnsureShuttlePlane(0);
    EXPECT_EQ(doc().ShuttlePlane[1][20], 0);
    // A control pixel of any other index composes as a cleared bit.
    doc().Canvas.setPixel(20, 1, 7);
    doc().ComposeLayer();
    EXPECT_EQ(doc().StitchPlane[1][20], 0x00);
}

TEST_F(ControlAreaTest, DialogRulesForR9AndSpeeds)
{
    ControlSignals s{};
    s[13] = s[14] = s[15] = true;   // Slow1, Half position, R9 stored together
    const ControlAreaChoice shown = ControlAreaShown(s, {0, -3});
    EXPECT_TRUE(shown.bits[15]);
    EXPECT_FALSE(shown.bits[13]);
    EXPECT_FALSE(shown.bits[14]);
    EXPECT_EQ(shown.slow, 50);
    EXPECT_EQ(shown.slow1, 50);
    // Checking Half position after R9 keeps both.
    ControlSignals t{};
    CheckControlSignal(t, 15, true);
    CheckControlSignal(t, 14, true);
    EXPECT_TRUE(t[14] && t[15]);
    CheckControlSignal(t, 15, true);
    EXPECT_FALSE(t[14]);
}

TEST_F(ControlAreaTest, SpeedsAreOneUndoStepAndTravelWithTheFile)
{
    doc().SetModified(false);
    ControlAreaChoice c;
    c.slow = 120;
    c.slow1 = 7;
    ApplyControlAreaChoice(*ctx, c);
    EXPECT_EQ(doc().ControlAreaSizes, (std::array<int, 2>{120, 7}));
    EXPECT_TRUE(doc().DocumentModified);
    const QByteArray bytes = EncodePatternFile(doc(), ctx->Palette(), QStringLiteral("a.cdf"));
    PatternData back;
    ASSERT_TRUE(DecodePatternFile(bytes, back, nullptr, false));
    EXPECT_EQ(back.ControlAreaSizes, (std::array<int, 2>{120, 7}));
    UndoCommand(*ctx);
    EXPECT_EQ(doc().ControlAreaSizes, (std::array<int, 2>{50, 50}));
    RedoCommand(*ctx);
    EXPECT_EQ(doc().ControlAreaSizes, (std::array<int, 2>{120, 7}));
}

TEST_F(ControlAreaTest, CommandWithoutDocumentDoesNothing)
{
    doc().DocumentOpen = false;
    EXPECT_FALSE(RunWeaveCommand(*ctx, WeaveCommand::AreaCover).ran);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(RunWeaveCommand(*ctx, WeaveCommand::NewMotif).ran);
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST(Rounds, ShownAndStoredForms)
{
    struct Case {
        int b, e, t;            // typed
        RoundEntry stored;
        std::array<int, 3> shown;
    };
    const Case cases[] = {
        {5, 10, 3, {4, 9, 3}, {5, 10, 3}},
        {5, 10, 0, {4, 9, 0}, {4, 9, 0}},   // Times 0 shows the stored numbers
        {0, 0, 2, {0, 0, 2}, {1, 1, 2}},    // Begin 0 is stored as 0
    };
    for (const Case& c : cases) {
        const RoundEntry r = RoundFromShown(c.b, c.e, c.t);
        EXPECT_EQ(r, c.stored) << c.b << "," << c.e << "," << c.t;
        EXPECT_EQ(RoundShown(r), c.shown);
    }
}

TEST_F(ControlAreaTest, RoundsTableIsOneUndoStepAndTravelsWithTheFile)
{
    doc().SetModified(false);
    std::array<RoundEntry, 10> t{};
    t[0] = {4, 9, 3};
    t[9] = {0, 99, 1};
    EXPECT_TRUE(ApplyRoundsTable(*ctx, t));
    EXPECT_TRUE(doc().DocumentModified);
    EXPECT_FALSE(ApplyRoundsTable(*ctx, t));   // unchanged: no step
    PatternData back;
    ASSERT_TRUE(DecodePatternFile(EncodePatternFile(doc(), ctx->Palette(), QStringLiteral("a.cdf")), back, nullptr, false));
    EXPECT_EQ(back.RoundsTable, t);
    UndoCommand(*ctx);
    EXPECT_EQ(doc().RoundsTable, (std::array<RoundEntry, 10>{}));
    EXPECT_FALSE(ctx->Undo().CanUndo());
}

} // namespace
