// socktool pattern render --knitted: the knitted piece from the command
// line, the same picture the renderer (and so "Save Knitted Picture") draws.
#include "sockpaint/knitting/KnittedView.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SocktoolRun.h"

namespace {

// A 24 x 16 pattern on "1F": shade 1C-1 at needle 3 of row 2, terry on row 5,
// the Slow signal on row 1 and rows 4..7 knitted three times.
class SocktoolKnitted : public ::testing::Test {
protected:
    // Holds blank.cdf, in.json, sock.cdf and out.png for one test; QTemporaryDir removes the
    // directory and its files when the fixture is destroyed.
    QTemporaryDir dir;
    QString pattern;
    // The edited rows, byte for byte as they go into the JSON, so the tool and the renderer see
    // the same stitches; src.Stitches points here, so this member must outlive every
    // RenderKnittedPiece call on src.
    Plane stitches;
    KnitSource src;

    // Builds the pattern through the tool (new, dump, edit the JSON, load into sock.cdf), then
    // describes the same data to the renderer in src, so both sides start from one source.
    void SetUp() override
    {
        const QString blank = dir.filePath(QStringLiteral("blank.cdf"));
        ASSERT_EQ(socktool({"pattern", "new", "--width", "24", "--height", "16", blank}).exitCode, 0);
        QJsonObject json = socktool({"pattern", "dump", blank}).json();
        QJsonArray rows = json.value("stitchPlane").toArray();
        for (int y = 0; y < rows.size(); ++y) {
            // Each row is a hex string with one byte per needle plus two bytes past the last
            // needle (a 20-wide dump ends its rows in "0000"), which is why index 25 exists in a
            // 24-wide row.
            QByteArray bytes = QByteArray::fromHex(rows[y].toString().toLatin1());
            if (y == 2)
                bytes[3] = 0;
            // OR-ing in 32 sets that one bit and keeps the rest of each byte, e.g. a blank needle
            // 0x12 becomes 0x32.
            if (y == 5)
                for (int x = 0; x < 24; ++x)
                    bytes[x] = char(uchar(bytes[x]) | 32);
            if (y == 1)
                bytes[25] = 1;   // Slow
            rows[y] = QString::fromLatin1(bytes.toHex());
            // Filled after the edits, so the renderer gets the edited rows including the two bytes
            // past the needles.
            stitches.emplace_back(bytes.begin(), bytes.end());
        }
        json["stitchPlane"] = rows;
        QJsonArray rounds = json.value("roundsTable").toArray();
        // Entry 0 of the rounds table becomes {4, 7, 3}; src.Rounds[0] below must match it, or the
        // expected picture would differ from the tool's.
        rounds[0] = QJsonArray{4, 7, 3};
        json["roundsTable"] = rounds;
        const QString in = dir.filePath(QStringLiteral("in.json"));
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(json).toJson());
        f.close();
        pattern = dir.filePath(QStringLiteral("sock.cdf"));
        // Without --yes; an ASSERT here ends SetUp and the test is not run.
        const ToolRun loaded = socktool({"pattern", "load", in, pattern});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();

        // The same pattern for the renderer, coloured as the file says.
        src.Width = 24;
        src.Height = 16;
        src.Stitches = &stitches;
        // Blank needles are byte 0x12, i.e. 18, so palette slot 18 carries the "1F" colour read
        // from the file at the line below.
        src.Index1F = 18;
        const QJsonObject colours = json.value("colors").toObject();
        const QJsonArray feeders = colours.value("feeders").toArray();
        for (int i = 0; i < feeders.size(); ++i)
            src.Palette[size_t(i)] = rgbOf(feeders.at(i));
        src.Palette[18] = rgbOf(colours.value("1F"));
        src.Rounds[0] = {4, 7, 3};
    }

    // Deletes out.png first so a picture left by an earlier call cannot pass for this one; uses
    // EXPECT, so on failure it still returns an image, null if nothing was written, which then
    // fails the comparison.
    QImage render(const QStringList& options, ToolRun* run = nullptr)
    {
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QFile::remove(out);
        const ToolRun r = socktool(QStringList{"pattern", "render", pattern, out, "--knitted"} + options);
        if (run)
            *run = r;
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
};

// Each option set must give exactly the pixels RenderKnittedPiece gives for the matching
// KnittedSettings, and the JSON report must carry that picture's width.
TEST_F(SocktoolKnitted, GivesTheRenderersPictureForEachSetOfOptions)
{
    struct Case {
        QStringList options;
        KnittedSettings settings;
    };
    // Only Rounds and ControlStrip are switched off; every other field keeps its KnittedSettings
    // default, which is what the tool must use when no option is given.
    KnittedSettings plain;
    plain.Rounds = false;
    plain.ControlStrip = false;
    KnittedSettings all = plain;
    all.Rounds = true;
    all.ControlStrip = true;
    // Matches --zoom 12 and --aspect 1:1 in the second case.
    all.StitchWidth = 12;
    all.AspectW = 1;
    all.AspectH = 1;
    KnittedSettings tube = plain;
    tube.Tube = true;
    tube.TubeAngle = 45;
    tube.Rounds = true;
    const Case cases[] = {
        {{}, plain},
        {{"--rounds", "--controls", "--zoom", "12", "--aspect", "1:1"}, all},
        {{"--tube", "45", "--rounds"}, tube},
    };
    for (const Case& c : cases) {
        ToolRun run;
        const QImage got = render(c.options, &run);
        const QImage want = RenderKnittedPiece(src, c.settings).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(got.size(), want.size()) << c.options.join(' ').toStdString();
        EXPECT_TRUE(got == want) << c.options.join(' ').toStdString();
        EXPECT_EQ(run.json().value("pictureWidth").toInt(), want.width());
    }
    ToolRun run;
    render({"--rounds"}, &run);
    // Rows 4..7 knitted three times add 4 rows × 2 more passes = 8 rows to the 16, giving 24.
    EXPECT_EQ(run.json().value("pieceRows").toInt(), 16 + 4 * 2);
    // With neither --zoom nor --aspect the report gives these defaults.
    EXPECT_EQ(run.json().value("zoom").toInt(), 8);
    EXPECT_EQ(run.json().value("aspect").toString(), QStringLiteral("4:3"));
    EXPECT_TRUE(run.json().value("knitted").toBool());
}

TEST_F(SocktoolKnitted, SizePicksTheLargestStitchThatFits)
{
    ToolRun run;
    const QImage img = render({"--size", "100"}, &run);
    // 24 needles: 4 px wide stitches make 96 px; 5 would make 120.
    EXPECT_EQ(run.json().value("zoom").toInt(), 4);
    // At the default 4:3 aspect a 4 px wide stitch is 3 px tall, so 16 rows make 48 px.
    EXPECT_EQ(img.size(), QSize(96, 16 * 3));
}

// Each set is a usage error (exit 2): values the parser rejects, options that do not go with
// --knitted, and --rounds or --tube used without it.
TEST_F(SocktoolKnitted, BadOptionsAreRefused)
{
    const QString out = dir.filePath(QStringLiteral("bad.png"));
    const QList<QStringList> bad = {
        {"--knitted", "--aspect", "0:3"},
        {"--knitted", "--aspect", "4x3"},
        {"--knitted", "--tube", "east"},
        {"--knitted", "--tube", "400"},
        {"--knitted", "--zoom", "65"},
        {"--knitted", "--grid"},
        {"--knitted", "--layer", "1"},
        {"--rounds"},
        {"--tube", "10"},
    };
    for (const QStringList& options : bad) {
        const ToolRun r = socktool(QStringList{"pattern", "render", pattern, out} + options);
        EXPECT_EQ(r.exitCode, 2) << options.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // Nothing creates bad.png, so this holds for every case only if no failed run writes a
        // picture.
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
