// "自动配色" on the open pattern and in the picture import, with scripted
// answers for its dialog and for the colour configuration that follows.
#include "AppTestSupport.h"

#include "sockpaint/app/AutoMapCommand.h"
#include "sockpaint/app/KnitCommands.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/SaveChecks.h"

#include <QCoreApplication>

#include <set>

#include <gtest/gtest.h>

namespace {

class NoKnitDialogs : public KnitDialogs {
public:
    int configurations = 0;
    std::optional<std::vector<int>> askColorsSetting(const ColorsSettingRequest&) override
    {
        ++configurations;
        return std::nullopt;
    }
    std::optional<std::pair<int, int>> askColorExchange(const std::vector<int>&) override { return std::nullopt; }
    std::optional<int> askColorIndex() override { return std::nullopt; }
    std::optional<std::vector<int>> askMarkColours(const std::vector<int>&, bool) override { return std::nullopt; }
    std::optional<MainShuttleValues> askMainShuttle(const MainShuttleValues&) override { return std::nullopt; }
    std::optional<std::array<PatternData::BlendSet, 8>> askBlendSets(const std::array<PatternData::BlendSet, 8>&,
                                                                     int) override
    {
        return std::nullopt;
    }
    std::optional<std::array<uint8_t, 8>> askHeel(const std::array<uint8_t, 8>&) override { return std::nullopt; }
};

struct AutoMapRig : ShellRig {
    explicit AutoMapRig(bool offerOnImport = false)
    {
        knit = std::make_unique<KnitCommands>(*shell, knitDialogs);
        command = std::make_unique<AutoMapCommand>(
            *shell, *knit,
            [this](const AutoMapRequest& r) {
                requests.push_back(r);
                return choice;
            },
            offerOnImport);
    }
    uint8_t& px(int x, int y) { return doc().Canvas.scanLine(y)[x]; }
    uint8_t st(int x, int y) { return doc().StitchPlane[size_t(y)][size_t(x)]; }

    NoKnitDialogs knitDialogs;
    std::unique_ptr<KnitCommands> knit;
    std::unique_ptr<AutoMapCommand> command;
    AutoMapChoice choice;
    std::vector<AutoMapRequest> requests;
};

AutoMapChoice Apply(int yarns)
{
    AutoMapChoice c;
    c.kind = AutoMapChoice::Apply;
    c.Options.Yarns = yarns;
    return c;
}

}   // namespace

TEST(AutoMapCommand, MapsAnUnconfiguredPictureAsOneUndoStepThenOffersTheConfiguration)
{
    AutoMapRig rig;
    rig.newPattern(40, 6);
    // A picture's colours, not yet configured: red left, blue right.
    rig.doc().Palette.SetRgb(200, qRgb(250, 10, 10));
    rig.doc().Palette.SetRgb(201, qRgb(10, 10, 240));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 40; ++x)
            rig.px(x, y) = x < 20 ? 200 : 201;
    // A picture colour that happens to sit on a feeder index: the picture's
    // yellow, not the yarn 2C-3.
    rig.doc().Palette.SetRgb(5, qRgb(250, 250, 0));
    rig.px(0, 5) = 5;
    EXPECT_FALSE(CheckLegalColors(rig.doc()));

    rig.choice = Apply(7);
    ASSERT_TRUE(rig.command->Execute());
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].Feeders, 7);
    EXPECT_FALSE(rig.requests[0].Importing);
    EXPECT_EQ(rig.requests[0].Picture.pixel(0, 0), qRgb(250, 10, 10));
    EXPECT_EQ(rig.st(0, 0), 0);    // 1C-1, red
    EXPECT_EQ(rig.st(39, 5), 7);   // 3C-2, blue
    EXPECT_EQ(rig.st(0, 5), 10);   // 4C-2, yellow
    EXPECT_EQ(rig.requests[0].Yarns.at(5).Rgb, PatternDocument::DefaultFeederColor(5));
    EXPECT_EQ(rig.px(0, 0), 0);
    EXPECT_TRUE(CheckLegalColors(rig.doc()));
    EXPECT_EQ(CheckRows(rig.doc()).Row, -1);
    EXPECT_TRUE(rig.doc().DocumentModified);
    EXPECT_EQ(rig.knitDialogs.configurations, 1);   // fine-tuning afterwards

    // One step back gives the picture again.
    ASSERT_TRUE(rig.ctx->Undo().CanUndo());
    rig.ctx->Undo().Undo();
    EXPECT_EQ(rig.px(0, 0), 200);
    EXPECT_EQ(rig.px(39, 5), 201);
}

TEST(AutoMapCommand, KeepsKnittingFunctionsAndStopsOnCancel)
{
    AutoMapRig rig;
    rig.newPattern(30, 2);
    // A legal pattern: tuck stitches and an elastic bit survive the mapping.
    for (int x = 0; x < 30; ++x)
        rig.px(x, 0) = x < 10 ? 3 : 18;
    rig.px(5, 1) = uint8_t(rig.doc().IndexTuck);
    rig.doc().ComposeLayer();
    rig.doc().StitchPlane[0][2] |= 128;

    rig.choice = AutoMapChoice{};   // Cancel
    EXPECT_FALSE(rig.command->Execute());
    EXPECT_FALSE(rig.ctx->Undo().CanUndo());
    EXPECT_EQ(rig.knitDialogs.configurations, 0);

    rig.choice = Apply(2);
    ASSERT_TRUE(rig.command->Execute());
    EXPECT_EQ(rig.st(5, 1), rig.doc().IndexTuck);
    EXPECT_EQ(rig.st(2, 0) & 128, 128);
    EXPECT_EQ(rig.st(2, 0) & 31, 3);    // the pattern's own 2C-1 stays its yarn
    EXPECT_EQ(rig.st(20, 0), 18);

    // Without a document: the usual message.
    AutoMapRig empty;
    EXPECT_FALSE(empty.command->Execute());
    EXPECT_EQ(empty.prompts.messages().value(0), PaintText(PaintMsg::OpenOrCreateFirst, false));
}

TEST(AutoMapCommand, ImportMapsThePictureBeforeThePatternExists)
{
    AutoMapRig rig(true);
    rig.newPattern(20, 10);
    QImage pic(150, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 150; ++x)
            pic.setPixel(x, y, QColor::fromHsv(x * 2, 220, 200 + y * 4).rgb());
    const QString jpg = rig.path(QStringLiteral("BMP/hues.jpg"));
    ASSERT_TRUE(pic.save(jpg, "JPG"));

    // Skip: the usual import asks its conversion question (answered No here).
    rig.choice.kind = AutoMapChoice::Skip;
    rig.prompts.clear();
    rig.prompts.push(jpg);
    rig.prompts.push(Prompts::Answer::No);
    EXPECT_FALSE(rig.shell->acImportBmpExecute());
    EXPECT_TRUE(rig.prompts.texts().contains(PaintText(PaintMsg::NotA256Bitmap, false)));
    EXPECT_EQ(rig.doc().PatternWidth, 20);

    // Auto Map with three yarns: no conversion question, a legal pattern.
    rig.choice = Apply(3);
    rig.prompts.clear();
    rig.prompts.push(jpg);
    ASSERT_TRUE(rig.shell->acImportBmpExecute());
    EXPECT_FALSE(rig.prompts.texts().contains(PaintText(PaintMsg::NotA256Bitmap, false)));
    ASSERT_EQ(rig.requests.size(), 2u);
    EXPECT_TRUE(rig.requests[1].Importing);
    EXPECT_EQ(rig.doc().PatternWidth, 150);
    EXPECT_TRUE(rig.doc().CurrentFileName.isEmpty());   // a new, unnamed pattern
    EXPECT_TRUE(CheckLegalColors(rig.doc()));
    EXPECT_EQ(CheckRows(rig.doc()).Row, -1);
    std::set<int> used;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 150; ++x)
            used.insert(rig.st(x, y) & 31);
    EXPECT_LE(used.size(), 3u);
    // The colour configuration follows once the window has the pattern.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.knitDialogs.configurations, 1);
}
