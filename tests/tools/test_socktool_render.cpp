// socktool pattern render, --version and help, run as a user would.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SocktoolRun.h"

namespace {

// Each cell of a stitch-plane row is two hex digits, so cell x sits at characters 2x and 2x+1.
// Those two characters are replaced with value in lowercase hex, zero-padded. For example, x = 1
// with value 0x92 turns characters 2–3 into "92".
QString withByte(QString row, int x, int value)
{
    row.replace(2 * x, 2, QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')));
    return row;
}

// A 20 x 12 pattern on 1F with feeder shade 1C-1 at (3, 2), 2C-3 (code 5)
// at (7, 4), an elastic 1F stitch at (1, 6) and control flag R1 on row 1.
class SocktoolRender : public ::testing::Test {
protected:
    // Every file a test writes goes here: the blank pattern, the edited JSON, the loaded pattern
    // and the rendered PNGs.
    QTemporaryDir dir;
    QString pattern;
    // These are read from the dump's "colors" object in SetUp, so tests can compare pixels against
    // the palette the tool itself reports. They are zero before SetUp runs.
    QRgb ground = 0, shade0 = 0, shade5 = 0;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void SetUp() override
    {
        const QString blank = path("blank.cdf");
        // The tool creates the blank pattern itself, so the dump below carries the exact row
        // layout and palette the tool expects back on load.
        ASSERT_EQ(socktool({"pattern", "new", "--width", "20", "--height", "12", blank}).exitCode, 0);
        QJsonObject json = socktool({"pattern", "dump", blank}).json();
        QJsonArray rows = json.value("stitchPlane").toArray();
        // Feeder code 0 is the first entry of the "feeders" array, which SetUp reads as shade0.
        rows[2] = withByte(rows[2].toString(), 3, 0);
        rows[4] = withByte(rows[4].toString(), 7, 5);
        // In the wide test below, code 18 ("12") is the 1F ground, and 0x80 on top of it marks
        // this cell as elastic.
        rows[6] = withByte(rows[6].toString(), 1, 0x80 | 18);
        // Index 20 is one past the 20 pattern cells, so this byte is read as row 1's control data.
        rows[1] = withByte(rows[1].toString(), 20, 0x01);   // control flag R1 on row 1
        json["stitchPlane"] = rows;
        const QString in = path("in.json");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(json).toJson());
        f.close();
        pattern = path("sock.hly");
        // Loading the edited JSON produces the pattern file that every render in the fixture
        // reads.
        const ToolRun loaded = socktool({"pattern", "load", in, pattern});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
        const QJsonObject colours = json.value("colors").toObject();
        ground = rgbOf(colours.value("1F"));
        // Indexes 0 and 5 match the feeder codes written into rows 2 and 4.
        shade0 = rgbOf(colours.value("feeders").toArray().at(0));
        shade5 = rgbOf(colours.value("feeders").toArray().at(5));
    }

    // The old out.png is removed first, so a failed render cannot leave a previous picture behind
    // to be compared. The run is copied out only when asked for, so tests can inspect its JSON or
    // warnings. The result is converted to RGB32 so pixel reads behave the same whatever format
    // was written.
    QImage render(const QStringList& options, ToolRun* run = nullptr)
    {
        const QString out = path("out.png");
        QFile::remove(out);
        const ToolRun r = socktool(QStringList{"pattern", "render", pattern, out} + options);
        if (run)
            *run = r;
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
};

// The alpha byte is forced to 0xff so comparisons match qRgb values and palette colours even if
// the PNG carries a different alpha.
QRgb px(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xff000000u; }

}  // namespace

TEST_F(SocktoolRender, EveryCellInItsPaletteColour)
{
    ToolRun r;
    const QImage img = render({}, &r);
    ASSERT_EQ(img.size(), QSize(20, 12));
    EXPECT_EQ(px(img, 3, 2), shade0);
    EXPECT_EQ(px(img, 7, 4), shade5);
    EXPECT_EQ(px(img, 0, 0), ground);
    EXPECT_EQ(px(img, 1, 6), ground);   // the colour layer does not show elastic
    EXPECT_NE(shade0, ground);
    const QJsonObject json = r.json();
    EXPECT_EQ(json.value("pictureWidth").toInt(), 20);
    EXPECT_EQ(json.value("width").toInt(), 20);
    EXPECT_EQ(json.value("layer").toInt(), 0);
}

TEST_F(SocktoolRender, ZoomGridControlColumnsAndLayers)
{
    // At zoom 5 the cell (3, 2) covers pixels x 15–19 and y 10–14, and every one of them must be
    // shade0.
    const QImage z = render({"--zoom", "5"});
    ASSERT_EQ(z.size(), QSize(100, 60));
    for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 5; ++dx)
            EXPECT_EQ(px(z, 15 + dx, 10 + dy), shade0);

    const QImage g = render({"--zoom", "5", "--grid"});
    const QRgb silver = qRgb(192, 192, 192), black = qRgb(0, 0, 0);
    EXPECT_EQ(px(g, 5, 7), silver);      // line left of column 1
    EXPECT_EQ(px(g, 7, 5), silver);      // line above row 1
    // Pixel x 50 is the line at column 10 (50 / 5).
    EXPECT_EQ(px(g, 50, 7), black);      // every tenth column line in the major colour (config default black)
    EXPECT_EQ(px(g, 7, 0), black);       // row 0 is a tenth line
    EXPECT_EQ(px(g, 16, 11), shade0);    // the cell inside its lines
    // Column 5 is a quarter of the 20-needle width, so its line is drawn in the major colour too.
    EXPECT_EQ(px(g, 25, 7), black);      // quarter line at column 5 of 20

    ToolRun small;
    // At zoom 3 the --grid request is ignored with a warning naming the smallest zoom that draws
    // it; the exit code is still 0.
    const QImage noGrid = render({"--zoom", "3", "--grid"}, &small);
    EXPECT_EQ(px(noGrid, 3, 4), ground);   // no grid below zoom 4, as in the editor
    EXPECT_TRUE(small.err.contains("--zoom 4"));

    const QImage controls = render({"--zoom", "2", "--controls"});
    EXPECT_EQ(controls.size(), QSize(72, 24));
    // At zoom 2, x 41 is column 20, the first column after the pattern. Rows 0 and 1 are y 1 and y
    // 3, so only the flagged row 1 differs.
    EXPECT_NE(px(controls, 41, 3), px(controls, 41, 1));   // control column 0: flag set on row 1 only
    // x 43 is column 21, which has no flag on row 1, so it matches the unflagged background.
    EXPECT_EQ(px(controls, 43, 3), px(controls, 41, 1));

    const QImage elastic = render({"--layer", "1"});
    EXPECT_NE(px(elastic, 1, 6), px(elastic, 0, 6));
    // The colour cell at (3, 2) looks like the plain cell at (0, 6) on this layer.
    EXPECT_EQ(px(elastic, 3, 2), px(elastic, 0, 6));   // colours are not shown on the elastic layer
    const QImage all = render({"--layer", "all"});
    EXPECT_EQ(px(all, 3, 2), shade0);
    EXPECT_EQ(px(all, 1, 6), px(elastic, 1, 6));       // elastic laid over the colours
}

TEST_F(SocktoolRender, SizeBoundsThePicture)
{
    ToolRun r;
    // Zoom 2 gives 40 × 24 and zoom 3 would give 60 × 36, which is wider than 50, so 2 is chosen.
    // The cell (3, 2) then starts at pixel (6, 4), so pixel (7, 5) lies inside it.
    const QImage fit = render({"--size", "50"}, &r);
    EXPECT_EQ(fit.size(), QSize(40, 24));   // largest whole zoom that fits: 2
    EXPECT_EQ(r.json().value("zoom").toInt(), 2);
    EXPECT_EQ(px(fit, 7, 5), shade0);
    const QImage shrunk = render({"--size", "10"});
    // A bound smaller than the pattern shrinks the picture while keeping the 20:12 ratio.
    EXPECT_EQ(shrunk.size(), QSize(10, 6));
    const QImage both = render({"--zoom", "10", "--size", "100"});
    // Zoom 10 alone would give 200 × 120; --size 100 then bounds it to 100 × 60.
    EXPECT_EQ(both.size(), QSize(100, 60));
}

TEST_F(SocktoolRender, BadInputAndHugeRequestsAreRefused)
{
    // The pre-existing "old" content shows that no refused run writes or truncates the output
    // path.
    const QString out = path("keep.png");
    QFile keep(out);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    QFile garbage(path("garbage.hly"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(300, 'x'));
    garbage.close();

    struct Case {
        QStringList args;
        const char* says;
    };
    const QString big = path("big.cdf");
    // At zoom 30 this 1000 × 600 pattern would be 30000 × 18000 pixels, which the tool must refuse
    // and name in its message.
    ASSERT_EQ(socktool({"pattern", "new", "--width", "1000", "--height", "600", big}).exitCode, 0);
    const Case cases[] = {
        {{garbage.fileName(), out}, "garbage.hly"},
        {{path("missing.hly"), out}, "missing.hly"},
        {{pattern, out, "--zoom", "31"}, "--zoom"},
        {{pattern, out, "--zoom", "0"}, "--zoom"},
        {{pattern, out, "--size", "99999"}, "--size"},
        {{pattern, out, "--size", "-4"}, "--size"},
        {{pattern, out, "--layer", "6"}, "--layer"},
        {{big, out, "--zoom", "30"}, "30000 x 18000"},
        {{pattern, out, "--frobnicate"}, "usage"},
        {{pattern}, "usage"},
    };
    // Every case must exit with 2, name the offending file or option (or print usage), and print
    // nothing on standard output.
    for (const Case& c : cases) {
        const ToolRun r = socktool(QStringList{"pattern", "render"} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    QFile check(out);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old"));
    // A missing output folder is reported as a write error, also with exit 2.
    const ToolRun noFolder = socktool({"pattern", "render", pattern, path("no/such/folder/x.png")});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_TRUE(noFolder.err.contains("Cannot write"));
}

TEST(SocktoolHelp, VersionAndHelpPerCommand)
{
    const ToolRun version = socktool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("socktool ")) << version.out.toStdString();

    const ToolRun all = socktool({"help"});
    EXPECT_EQ(all.exitCode, 0);
    // The overall help must contain the usage lines of the render, chain and valves commands.
    for (const char* line : {"socktool pattern render PATTERN OUT.png", "socktool chain resample", "socktool valves CFG"})
        EXPECT_TRUE(all.out.contains(line)) << line;

    const ToolRun one = socktool({"help", "pattern", "render"});
    EXPECT_EQ(one.exitCode, 0);
    // Help for a single command starts with that command's usage only, without other pattern
    // commands.
    EXPECT_TRUE(one.out.startsWith("socktool pattern render PATTERN OUT.png"));
    EXPECT_FALSE(one.out.contains("pattern dump"));
    const ToolRun group = socktool({"help", "action"});
    EXPECT_TRUE(group.out.contains("action export") && group.out.contains("action import"));

    // Help for an unknown command fails with exit 2 and names what was asked for.
    const ToolRun unknown = socktool({"help", "pattern", "paint"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("pattern paint"));
}

TEST_F(SocktoolRender, PatternTooLargeToDrawWholeIsSampledForASizeBoundPicture)
{
    // 5000 needles, the widest pattern that opens: at zoom 4 wider than any
    // picture drawn whole. Left half 1C-1, right half 1F.
    const QString row = QString(QStringLiteral("00")).repeated(2500) + QString(QStringLiteral("12")).repeated(2500)
        + QStringLiteral("0000");
    // The row holds 2500 cells of code 0, then 2500 of code 18, then two zero bytes after the 5000
    // cells.
    const QJsonObject json{{"width", 5000}, {"height", 2}, {"stitchPlane", QJsonArray{row, row}}};
    const QString in = path("wide.json");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(json).toJson());
    f.close();
    pattern = path("wide.hly");
    const ToolRun loaded = socktool({"pattern", "load", in, pattern});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();

    // Scaling 5000 × 2 to a 64-pixel bound gives 64 × 1. Pixel 10 falls in the left (code 0) half
    // and pixel 50 in the right (1F) half.
    const QImage thumb = render({"--size", "64"});
    ASSERT_EQ(thumb.size(), QSize(64, 1));
    EXPECT_EQ(px(thumb, 10, 0), shade0);
    EXPECT_EQ(px(thumb, 50, 0), ground);

    // Drawn whole at zoom 4 the picture would be 20000 × 8, which the tool refuses and reports
    // with those sizes.
    const ToolRun whole = socktool({"pattern", "render", pattern, path("whole.png"), "--zoom", "4"});
    EXPECT_EQ(whole.exitCode, 2);
    EXPECT_TRUE(whole.err.contains("20000 x 8 pixels")) << whole.err.toStdString();
}
