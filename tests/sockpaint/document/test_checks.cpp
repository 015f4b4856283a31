// Save checks, their messages and order.
#include "DocTestSupport.h"

#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/SaveChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {
// One byte to plant at needle x of the checked row; every other needle keeps the machine's 1F
// code.
struct Stitch {
    int x;
    uint8_t value;
};

// Builds a 144-needle pattern whose rows all hold the 1F code, plants the stitches in one row and
// runs the save's row check on it; a height of row + 2 leaves a clean row below the planted one.
RowCheckResult rowCheck(const std::vector<Stitch>& stitches, int machine = 7, int row = 0)
{
    PatternData d;
    d.MachineType = machine;
    d.SetMachineIndices(machine);
    d.PatternWidth = 144;
    d.PatternHeight = row + 2;
    d.SizePlanes();
    for (PlaneRow& r : d.StitchPlane)
        std::fill(r.begin(), r.begin() + 144, uint8_t(d.Index1F));
    for (const Stitch& s : stitches)
        d.StitchPlane[size_t(row)][size_t(s.x)] = s.value;
    return d.StitchPlane.empty() ? RowCheckResult{} : CheckRows(d);
}
}

TEST(SaveChecks, RowCheckKindsAndTheirLimits)
{
    struct Case {
        const char* what;
        std::vector<Stitch> stitches;
        int machine;
        int kind;   // 0 = clean
    };
    // Kinds, as the reference scan below states them: 1 is two different shades of one feeder
    // (equal value / 3) within 20 needles to the right, 2 is an elastic bit (128) followed by any
    // stitch whose low five bits are 2 or less, and 3 is the overlap bit (64) on the tuck code, 19
    // on 7F and 16 on 6F. In the last case needle 0 already meets shade 4 beside shade 3, before
    // the elastic pair at needles 2 and 50 is reached.
    const Case cases[] = {
        {"elastic then 1C to the right", {{5, 18 | 128}, {100, 2}}, 7, 2},
        {"1C left of the elastic", {{3, 2}, {5, 18 | 128}}, 7, 0},
        {"same feeder at distance 20", {{10, 0}, {30, 1}}, 7, 1},
        {"same feeder at distance 21", {{10, 0}, {31, 1}}, 7, 0},
        {"2C shades 3 and 5", {{10, 3}, {15, 5}}, 7, 1},
        {"different feeders 2 and 3", {{10, 2}, {15, 3}}, 7, 0},
        {"same shade twice", {{10, 4}, {12, 4}}, 7, 0},
        {"shade with a layer bit", {{10, 3}, {12, 4 | 64}}, 7, 0},
        {"overlap on tuck 7F", {{7, 19 | 64}}, 7, 3},
        {"overlap on 16 on 7F", {{7, 16 | 64}}, 7, 0},
        {"overlap on tuck 6F", {{7, 16 | 64}}, 6, 3},
        {"the leftmost hit wins", {{0, 3}, {1, 4}, {2, 18 | 128}, {50, 0}}, 7, 1},
    };
    for (const Case& c : cases) {
        const RowCheckResult r = rowCheck(c.stitches, c.machine, 0);
        EXPECT_EQ(r.Kind, c.kind) << c.what;
        // A hit reports row 0, the only planted row; a clean pattern reports -1.
        EXPECT_EQ(r.Row, c.kind ? 0 : -1) << c.what;
    }
    // The reported row is the planted row's own index, here 7.
    EXPECT_EQ(rowCheck({{9, 18 | 128}, {10, 1}}, 7, 7).Row, 7);
}

// CheckRows finds each row's hits in two passes; this walks every needle in
// order with the three tests as the machine rules state them and compares
// on random rows full of near misses (several kinds in one row, hits at the
// row end, shades with layer bits, "1F"/tuck/"R1" on both machine types).
TEST(SaveChecks, RowCheckAgreesWithANeedleByNeedleScan)
{
    // Reference scan: rows top to bottom, needles left to right, with the elastic, overlap and
    // feeder tests in that order at each needle, returning at the first hit. Only values below
    // Index1F start a feeder test, and the neighbour is compared as a whole byte, so one carrying
    // a layer bit never falls in the same group.
    auto plainScan = [](const PatternData& d) -> RowCheckResult {
        for (int y = 0; y < d.PatternHeight; ++y) {
            const PlaneRow& r = d.StitchPlane[size_t(y)];
            for (int x = 0; x < d.PatternWidth; ++x) {
                const int b = r[size_t(x)];
                if (b & 128)
                    for (int k = x + 1; k < d.PatternWidth; ++k)
                        if ((r[size_t(k)] & 31) <= 2)
                            return {y, 2};
                if ((b & 64) && (b & 31) == d.IndexTuck)
                    return {y, 3};
                if (b < d.Index1F)
                    for (int k = x + 1; k <= x + 20 && k < d.PatternWidth; ++k)
                        if (r[size_t(k)] / 3 == b / 3 && r[size_t(k)] != b)
                            return {y, 1};
            }
        }
        return {};
    };
    // A fixed seed makes a failing round repeatable from the printed machine and round.
    QRandomGenerator rng(2024);
    int hits[4] = {0, 0, 0, 0};
    for (int machine : {6, 7}) {
        for (int round = 0; round < 4000; ++round) {
            PatternData d;
            d.MachineType = machine;
            d.SetMachineIndices(machine);
            d.PatternWidth = 1 + int(rng.bounded(60));
            d.PatternHeight = 2;
            d.SizePlanes();
            for (PlaneRow& row : d.StitchPlane)
                for (int x = 0; x < d.PatternWidth; ++x) {
                    int v = d.Index1F;
                    // One draw in eight is any byte, one is a code up to 20 that may carry the
                    // overlap bit, one is 1F with the elastic bit in one case of six, and one is a
                    // shade in one case of 25; the rest stay 1F, so hits remain sparse.
                    switch (rng.bounded(8)) {
                    case 0: v = int(rng.bounded(256)); break;
                    case 1: v = int(rng.bounded(21)) | (rng.bounded(2) ? 64 : 0); break;
                    case 2: v = d.Index1F | (rng.bounded(6) == 0 ? 128 : 0); break;
                    case 3: v = rng.bounded(25) == 0 ? int(rng.bounded(18)) : d.Index1F; break;
                    default: break;
                    }
                    row[size_t(x)] = uint8_t(v);
                }
            const RowCheckResult want = plainScan(d);
            const RowCheckResult got = CheckRows(d);
            // Rows must always agree; kinds are compared only when there is a hit.
            ASSERT_EQ(got.Row, want.Row) << "machine " << machine << " round " << round;
            if (want.Row >= 0) {
                ASSERT_EQ(got.Kind, want.Kind) << "machine " << machine << " round " << round;
            }
            // Clean patterns are counted under kind 0.
            ++hits[want.Row >= 0 ? want.Kind : 0];
        }
    }
    // The rows exercise every kind and clean rows alike.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(hits[k], 100) << "kind " << k;
}

TEST(SaveChecks, RowCheckMessagesCarryTheRowNumber)
{
    // Arguments are row, kind and English. The row number leads the text in both languages, and
    // the strings are compared exactly, punctuation included.
    EXPECT_EQ(RowCheckText(7, 1, true), QStringLiteral("7 line distance is less than 20，,continue to save？"));
    EXPECT_EQ(RowCheckText(12, 2, false), QStringLiteral("12行存在同一行中既有橡筋又有1C，要继续保存？"));
    EXPECT_EQ(RowCheckText(0, 3, true), QStringLiteral("0 line is presence of overlap color and truck,continue to save？"));
    EXPECT_EQ(RowCheckText(0, 3, false), QStringLiteral("0行存在重色和集圈重合，要继续保存？"));
}

TEST(SaveChecks, LegalityLooksAtStitchColumnsOnly)
{
    DocEnv e;
    e.blank(10, 3);
    for (int p : {0, 17, 31, 32, 64, 128}) {
        // Each of these values in a stitch column passes.
        e.doc.CanvasLine(1)[4] = uint8_t(p);
        EXPECT_TRUE(CheckLegalColors(e.doc)) << p;
    }
    // Column 12 lies past the 10 stitch columns, so its value is not checked.
    e.doc.CanvasLine(0)[12] = 40;   // control column
    EXPECT_TRUE(CheckLegalColors(e.doc));
    for (int p : {33, 63, 100, 255}) {
        // The same pixel is overwritten each time, so each illegal value is tested on its own; a
        // failure also clears LegalityPassed.
        e.doc.CanvasLine(2)[9] = uint8_t(p);
        EXPECT_FALSE(CheckLegalColors(e.doc)) << p;
        EXPECT_FALSE(e.doc.LegalityPassed);
    }
    // With edit layer 5 the check passes without setting LegalityPassed, which stays false.
    e.doc.EditLayer = 5;
    e.doc.LegalityPassed = false;
    EXPECT_TRUE(CheckLegalColors(e.doc));
    EXPECT_FALSE(e.doc.LegalityPassed);

    // Wide rows: every value at a needle in the middle of a row.
    DocEnv w;
    w.blank(100, 2);
    for (int p = 0; p < 256; ++p) {
        w.doc.CanvasLine(1)[50] = uint8_t(p);
        // Over all 256 values, exactly 0 to 32, 64 and 128 are legal.
        EXPECT_EQ(CheckLegalColors(w.doc), p <= 32 || p == 64 || p == 128) << p;
    }
}

TEST(SaveChecks, IllegalColourStopsTheSaveWithItsMessage)
{
    DocEnv e;
    e.blank(10, 3);
    e.doc.DocumentModified = true;
    e.doc.CanvasLine(1)[1] = 40;
    const QString file = e.path(QStringLiteral("x.cdf"));
    // The refused save writes nothing, keeps the modified flag and shows exactly one message
    // prompt.
    EXPECT_FALSE(WritePatternFile(e.doc, file, e.prompts));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(e.doc.DocumentModified);
    ASSERT_EQ(e.scripted.calls.size(), 1u);
    EXPECT_EQ(e.scripted.calls[0].kind, QStringLiteral("message"));
    EXPECT_EQ(e.scripted.calls[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(e.scripted.calls[0].text, QStringLiteral("存在非法颜色，请先用颜色配置或换色修改再执行保存！"));

    // Drawn in the main-shuttle layer: the legality check is skipped.
    DocEnv s;
    s.blank(10, 3);
    s.doc.EditLayer = 5;
    s.doc.RenderLayer();
    EXPECT_TRUE(WritePatternFile(s.doc, s.path(QStringLiteral("ms.cdf")), s.prompts));
}

TEST(SaveChecks, RowCheckAnswerDecidesTheSave)
{
    // Each answer gets a fresh environment, so the prompts and files of one run cannot leak into
    // the other.
    for (const auto answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
        DocEnv e;
        e.doc.SetEnglishInterface(true);
        e.blank(40, 6);
        // Shades 0 and 1 of feeder 1C, five needles apart on row 4, make a kind 1 hit; RenderLayer
        // then copies the planes into the canvas.
        e.doc.StitchPlane[4][10] = 0;
        e.doc.StitchPlane[4][15] = 1;
        e.doc.RenderLayer();
        e.doc.DocumentModified = true;
        e.scripted.push(answer);
        const QString file = e.path(QStringLiteral("r.hly"));
        // A file with old content shows whether the save replaced it: after No it must still read
        // old.
        ASSERT_TRUE(writeFile(file, "old"));
        const bool written = WritePatternFile(e.doc, file, e.prompts);
        EXPECT_EQ(written, answer == Prompts::Answer::Yes);
        ASSERT_EQ(e.scripted.calls.size(), 1u);
        EXPECT_EQ(e.scripted.calls[0].text, QStringLiteral("4 line distance is less than 20，,continue to save？"));
        EXPECT_EQ(e.scripted.calls[0].buttons, Prompts::Buttons::YesNo);
        EXPECT_EQ(e.scripted.calls[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(readFile(file) == "old", answer == Prompts::Answer::No);
        EXPECT_TRUE(e.doc.DocumentModified);   // the caller clears it
    }
}

TEST(Messages, BothLanguagesComeFromOneTable)
{
    // PaintText picks one message by id and language; the stored texts are compared exactly as
    // they are.
    EXPECT_EQ(PaintText(PaintMsg::OpenOrCreateFirst, true), QStringLiteral("Prease open or create a new file"));
    EXPECT_EQ(PaintText(PaintMsg::OpenOrCreateFirst, false), QStringLiteral("请先打开文件或新建花型！"));
    EXPECT_EQ(PaintText(PaintMsg::NoRemovableDrive, true),
              QStringLiteral("Can not find the removable hard disk,make sure the connection is OK."));
    EXPECT_EQ(PaintText(PaintMsg::CopiedToRemovable, true), QStringLiteral("File saved to removable hard disk success"));
    EXPECT_EQ(PaintText(PaintMsg::IllegalColor, true),
              QStringLiteral(" have illegal color,please use the color configuration or change the color before saveing !"));
    EXPECT_EQ(PaintText(PaintMsg::FileNullOpenFailed, true), QStringLiteral("File is null,open failed！"));
}
