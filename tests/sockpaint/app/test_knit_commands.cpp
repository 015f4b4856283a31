// The knitting set-up commands driven through scripted dialogs: colour
// configuration (with the save check that sends the user there), exchange,
// preview, terry by colour, the settings dialogs with their undo, and the
// question before a save drops main-shuttle strokes.
#include "AppTestSupport.h"

#include "sockpaint/app/KnitCommands.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/knitting/untLayers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Answers each knit dialog from its own queue through TakeScripted, so a test queues one answer
// per expected dialog in the order the command will ask. askColorIndex always answers with
// nothing.
class ScriptedKnitDialogs : public KnitDialogs {
public:
    // One mapping per colour-configuration dialog, in the same order as the request's Sources. For
    // example, {4, 18, 0} against Sources {4, 18, 200} keeps 4 and 18 and sends 200 to 0.
    std::deque<std::vector<int>> targets;
    // Every configuration request is recorded before it is answered, so tests can check Sources,
    // Raw and CancelAllowed afterwards.
    std::vector<ColorsSettingRequest> requests;
    std::deque<std::pair<int, int>> exchanges;
    std::deque<std::vector<int>> marks;
    std::deque<MainShuttleValues> shuttles;
    std::deque<std::array<PatternData::BlendSet, 8>> blends;
    std::deque<std::array<uint8_t, 8>> heels;

    std::optional<std::vector<int>> askColorsSetting(const ColorsSettingRequest& r) override
    {
        // Recording before taking the answer means a request is kept even when no mapping is
        // queued.
        requests.push_back(r);
        return TakeScripted(targets);
    }
    std::optional<std::pair<int, int>> askColorExchange(const std::vector<int>&) override { return TakeScripted(exchanges); }
    std::optional<int> askColorIndex() override { return std::nullopt; }
    std::optional<std::vector<int>> askMarkColours(const std::vector<int>&, bool) override { return TakeScripted(marks); }
    std::optional<MainShuttleValues> askMainShuttle(const MainShuttleValues&) override { return TakeScripted(shuttles); }
    std::optional<std::array<PatternData::BlendSet, 8>> askBlendSets(const std::array<PatternData::BlendSet, 8>&,
                                                                     int) override
    {
        return TakeScripted(blends);
    }
    std::optional<std::array<uint8_t, 8>> askHeel(const std::array<uint8_t, 8>&) override { return TakeScripted(heels); }
};

struct KnitRig : ShellRig {
    // Both members are constructed before this body runs, so the KnitCommands object can safely
    // hold knitDialogs.
    KnitRig() { knit = std::make_unique<KnitCommands>(*shell, knitDialogs); }
    // px reads the canvas byte at column x of row y. st reads the stitch plane, which is indexed
    // row first, then column.
    uint8_t& px(int x, int y) { return doc().Canvas.scanLine(y)[x]; }
    uint8_t& st(int x, int y) { return doc().StitchPlane[size_t(y)][size_t(x)]; }
    ScriptedKnitDialogs knitDialogs;
    std::unique_ptr<KnitCommands> knit;
};

// The message each command shows when no document is open. The first test expects it once per
// refused command.
const QString kNoDocument = QStringLiteral("请先打开文件或新建花型！");

TEST(KnitCommands, CommandsNeedADocumentExceptExchangeWhichIsSilent)
{
    KnitRig rig;
    EXPECT_FALSE(rig.knit->TBColorcountExecute());
    EXPECT_FALSE(rig.knit->RefreshExecute());
    EXPECT_FALSE(rig.knit->HeelExecute());
    EXPECT_FALSE(rig.knit->MarkByColourExecute(true));
    // Four refused commands give four identical prompts.
    EXPECT_EQ(rig.prompts.messages(), QStringList(4, kNoDocument));
    EXPECT_FALSE(rig.knit->ExchangeExecute());
    // Exchange also fails without a document, but it adds no prompt, so the count stays at four.
    EXPECT_EQ(rig.prompts.messages().size(), 4);
    EXPECT_TRUE(rig.knitDialogs.requests.empty());
}

TEST(KnitCommands, RefusedSaveOpensTheConfigurationAndTheMappingLetsItPass)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    // The pixel value 200 is outside the legal colour range.
    rig.px(0, 0) = 200;   // illegal
    rig.px(1, 0) = 4;
    // The save refuses and opens the configuration: 200 becomes 1C-1 (0).
    rig.knitDialogs.targets.push_back({4, 18, 0});
    const QString path = rig.path(QStringLiteral("a.hly"));
    // The save refuses, opens the configuration in raw mode with no cancel, applies the queued
    // mapping, and still returns false. No file is written.
    EXPECT_FALSE(WritePatternFile(rig.doc(), path, rig.shell->Ask()));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(rig.knitDialogs.requests.size(), 1u);
    const auto& req = rig.knitDialogs.requests[0];
    // Sources come out in ascending order and include 18, even though only 4 and 200 were painted.
    EXPECT_EQ(req.Sources, (std::vector<int>{4, 18, 200}));
    EXPECT_FALSE(req.CancelAllowed);
    EXPECT_TRUE(req.Raw);
    EXPECT_EQ(req.Items.size(), 21u);   // no functions in raw mode
    // The mapping is applied to both the stitch plane and the canvas, and it marks the document as
    // modified.
    EXPECT_EQ(rig.st(0, 0), 0);
    EXPECT_EQ(rig.px(0, 0), 0);
    EXPECT_TRUE(rig.doc().DocumentModified);
    // With every colour now legal, the same save succeeds without a dialog.
    EXPECT_TRUE(WritePatternFile(rig.doc(), path, rig.shell->Ask()));

    // Undo takes the mapping back in one step.
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.px(0, 0), 200);
}

TEST(KnitCommands, CancelLeavesALegalPatternAsItWas)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    rig.px(0, 0) = 4;
    // Nothing is queued in targets. The command returns false and leaves the pattern and the undo
    // stack untouched.
    EXPECT_FALSE(rig.knit->TBColorcountExecute());
    ASSERT_EQ(rig.knitDialogs.requests.size(), 1u);
    EXPECT_TRUE(rig.knitDialogs.requests[0].CancelAllowed);
    EXPECT_FALSE(rig.knitDialogs.requests[0].Raw);
    EXPECT_EQ(rig.st(0, 0), 4);   // composed, not changed
    EXPECT_EQ(rig.px(0, 0), 4);
    // A cancelled configuration pushes no undo step.
    EXPECT_FALSE(rig.ctx->Undo().CanUndo());
}

TEST(KnitCommands, ExchangeSwapsOnTheCanvasAsOneStep)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    rig.px(0, 0) = 0;
    rig.px(1, 0) = 1;
    rig.knitDialogs.exchanges.push_back({0, 1});
    EXPECT_TRUE(rig.knit->ExchangeExecute());
    EXPECT_EQ(rig.px(0, 0), 1);
    EXPECT_EQ(rig.px(1, 0), 0);
    // The swap of both colours is recorded as a single undo step.
    EXPECT_TRUE(rig.ctx->Undo().CanUndo());
}

TEST(KnitCommands, PreviewSwapsTheHalvesAndGivesThemBackBeforeASave)
{
    KnitRig rig;
    // A width of 144 gives two halves of 72 columns. The preview moves column 72 to column 0 and
    // column 0 to column 72.
    rig.newPattern(144, 2);
    rig.st(72, 0) = 5;
    rig.st(0, 1) = 7;
    // The layer is rendered before the preview so the swap acts on the composed stitch plane.
    rig.doc().RenderLayer();
    ASSERT_TRUE(rig.knit->PreviewExecute(true));
    EXPECT_EQ(rig.st(0, 0), 5);
    EXPECT_EQ(rig.st(72, 1), 7);
    // Tool switching stays locked while the preview is shown.
    EXPECT_TRUE(rig.ctx->ToolSwitchLocked);
    // Saving first ends the preview: the file holds the pattern as drawn.
    rig.prompts.push(rig.path(QStringLiteral("p.hly")));
    // Save As ends the preview before writing, which also releases the tool lock.
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    EXPECT_FALSE(rig.knit->PreviewOn());
    EXPECT_FALSE(rig.ctx->ToolSwitchLocked);
    EXPECT_EQ(rig.st(72, 0), 5);
    EXPECT_EQ(rig.st(0, 1), 7);
    // The untouched cell at (0, 0) reads Index1F again, so the halves were swapped back rather
    // than left duplicated.
    EXPECT_EQ(rig.st(0, 0), rig.doc().Index1F);
}

TEST(KnitCommands, TerryByColourWithNothingTickedStillShowsTheTerryLayer)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    rig.px(2, 0) = 6;
    // An empty tick list still switches the edit layer to terry but marks no stitch.
    rig.knitDialogs.marks.push_back({});
    ASSERT_TRUE(rig.knit->MarkByColourExecute(true));
    EXPECT_EQ(rig.doc().EditLayer, LayerTerry);
    EXPECT_EQ(rig.st(2, 0), 6);

    rig.knitDialogs.marks.push_back({6});
    ASSERT_TRUE(rig.knit->MarkByColourExecute(false));
    EXPECT_EQ(rig.doc().EditLayer, LayerOverlap);
    // Overlap marking ORs 64 into the stitch (6 | 64 = 70). The canvas shows only the 64.
    EXPECT_EQ(rig.st(2, 0), 6 | 64);
    EXPECT_EQ(rig.px(2, 0), 64);
}

TEST(KnitCommands, LayerBoxesFollowTheLayerAnUndoBringsBack)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    rig.px(2, 0) = 6;
    // As the window does: the undo's layer request presses that layer's button.
    QObject::connect(rig.ctx.get(), &PaintContext::layerButtonRequested, [&rig](int layer) {
        rig.shell->Layers().ChooseLayer(layer == LayerTerry ? PaletteIndex::Terry
                                        : layer == LayerOverlap ? PaletteIndex::Overlap
                                                                : 0);
    });
    rig.knitDialogs.marks.push_back({6});
    ASSERT_TRUE(rig.knit->MarkByColourExecute(true));
    rig.knitDialogs.marks.push_back({6});
    ASSERT_TRUE(rig.knit->MarkByColourExecute(false));
    const LayerBoxes& b = rig.shell->Layers().Boxes();
    // Once the overlap layer is being edited, its box is disabled.
    EXPECT_FALSE(b.enabled[BoxOverlap]);

    // Undoing the overlap marking returns to the terry layer. The boxes then show terry checked
    // and locked, overlap free and unchecked, and only terry visible.
    UndoCommand(*rig.ctx);
    ASSERT_EQ(rig.doc().EditLayer, LayerTerry);
    EXPECT_TRUE(b.checked[BoxTerry]);
    EXPECT_FALSE(b.enabled[BoxTerry]);
    EXPECT_TRUE(b.enabled[BoxOverlap]);
    EXPECT_FALSE(b.checked[BoxOverlap]);
    EXPECT_TRUE(rig.doc().ShowTerry);
    EXPECT_FALSE(rig.doc().ShowOverlap);
}

TEST(KnitCommands, SettingsDialogsStoreAndUndo)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    std::array<PatternData::BlendSet, 8> sets{};
    // A blend code in set 1 renames index 25 to "2C2". Undo restores the earlier name.
    sets[1][4] = 1;
    rig.knitDialogs.blends.push_back(sets);
    ASSERT_TRUE(rig.knit->BlendExecute());
    EXPECT_EQ(rig.doc().IndexNames[25], QStringLiteral("2C2"));
    EXPECT_TRUE(rig.doc().DocumentModified);
    rig.knitDialogs.heels.push_back({0, 3, 0, 0, 0, 33, 44, 1});
    ASSERT_TRUE(rig.knit->HeelExecute());
    // The stored heel parameters differ from the dialog answer in their first byte, which reads 1
    // although the answer gave 0.
    EXPECT_EQ(rig.doc().HeelParams, (std::array<uint8_t, 8>{1, 3, 0, 0, 0, 33, 44, 1}));
    // Undo runs in reverse order: the first step removes the heel settings, the second the blend
    // set.
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.doc().HeelParams, (std::array<uint8_t, 8>{}));
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.doc().BlendColorCodes[1], (std::array<uint8_t, 4>{}));
    EXPECT_EQ(rig.doc().IndexNames[25], QStringLiteral("混合色2"));
}

TEST(KnitCommands, SaveWithoutMainShuttleAsksBeforeDroppingStrokes)
{
    KnitRig rig;
    rig.newPattern(8, 2);
    rig.doc().EnsureShuttlePlane(1);
    // The value 4 | 32 = 36 is the main-shuttle stroke plus the heel bit. No main shuttle is
    // configured yet.
    rig.doc().ShuttlePlane[0][3] = 4 | 32;   // main shuttle 3 with heel
    const QString path = rig.path(QStringLiteral("m.hly"));
    const QString question = MainShuttleDroppedText(1, false);
    // Answering No cancels the save and leaves the stroke in place.
    rig.prompts.push(Prompts::Answer::No);
    EXPECT_FALSE(WritePatternFile(rig.doc(), path, rig.shell->Ask()));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(rig.doc().ShuttlePlane[0][3], 4 | 32);
    EXPECT_EQ(rig.prompts.calls.back().text, question);

    rig.prompts.push(Prompts::Answer::Yes);
    EXPECT_TRUE(WritePatternFile(rig.doc(), path, rig.shell->Ask()));
    // Answering Yes drops the stroke bit 4 and keeps the heel bit, leaving 32.
    EXPECT_EQ(rig.doc().ShuttlePlane[0][3], 32);

    // Configured main shuttle: no question.
    rig.prompts.clear();
    rig.doc().ShuttlePlane[0][3] = 4;
    std::array<MainShuttleEntry, 7> config{};
    // Entry 2 is configured, so a stroke of 4 is no longer dropped and the save asks no question.
    config[2] = {1, 0};
    rig.doc().SetMainShuttleSettings(config, {});
    EXPECT_TRUE(WritePatternFile(rig.doc(), path, rig.shell->Ask()));
    EXPECT_TRUE(rig.prompts.calls.empty());
    EXPECT_EQ(rig.doc().ShuttlePlane[0][3], 4);
}

}
