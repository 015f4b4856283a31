// socktool pattern, run end to end as a user would.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "SocktoolRun.h"

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set under GCC's address sanitizer macro or Clang's __has_feature check; the memory tests below
// skip or narrow their checks when it is set.
#define SOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOCK_ASAN 1
#endif
#endif

namespace {

using ToolResult = ToolRun;

// socktool's pattern commands.
ToolResult socktoolPattern(const QStringList& args, qint64 addressLimit = 0)
{
    // Prefixes every call with "pattern" and forwards addressLimit, whose default 0 the
    // memory-limit test replaces with 1 GiB.
    return socktool(QStringList{QStringLiteral("pattern")} + args, addressLimit);
}

// Returns an empty array when the file cannot be opened, so a missing file looks the same as an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only if the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Peak resident memory (KB) of one socktool run, with its standard error.
struct PeakRun {
    int exitCode = -1;
    long peakKb = 0;
    QString err;
};
// Runs socktool under the PEAK_RSS_PATH wrapper, which receives the report path, then socktool's
// path and arguments; the wrapper must itself exit 0 within 120 s and leave "exitcode peakKb" as
// two space-separated fields in the report. Standard output is discarded so large dumps are not
// kept by the test.
PeakRun socktoolPeak(const QStringList& args, const QString& errFile)
{
    const QString report = errFile + QStringLiteral(".peak");
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(errFile);
    p.start(QStringLiteral(PEAK_RSS_PATH), QStringList{report, QStringLiteral(SOCKTOOL_PATH)} + args);
    PeakRun r;
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return r;
    // trimmed() drops the trailing newline so the split yields exactly two fields.
    const QList<QByteArray> fields = fileBytes(report).trimmed().split(' ');
    if (fields.size() != 2)
        return r;
    r.exitCode = fields[0].toInt();
    r.peakKb = fields[1].toLong();
    r.err = QString::fromUtf8(fileBytes(errFile));
    return r;
}

// QByteArray::at returns char, which may be signed; the cast makes 0xFF read as 255, not -1.
int at(const QByteArray& b, int i) { return uint8_t(b.at(i)); }

class SocktoolPattern : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A blank pattern dumped to JSON, ready to be edited and loaded again.
    QJsonObject blankJson(int w, int h)
    {
        const QString file = path("blank.cdf");
        EXPECT_EQ(socktoolPattern({"new", "--width", QString::number(w), "--height", QString::number(h), file}).exitCode, 0);
        const ToolResult dump = socktoolPattern({"dump", file});
        EXPECT_EQ(dump.exitCode, 0);
        return dump.json();
    }

    // Overwrites in.json on each call; yes appends --yes, which answers the tool's save questions
    // (row check, dropped main-shuttle colours) with yes.
    ToolResult load(const QJsonObject& json, const QString& out, bool yes = false)
    {
        const QString in = path("in.json");
        EXPECT_TRUE(writeBytes(in, QJsonDocument(json).toJson()));
        QStringList args{"load", in, out};
        if (yes)
            args << "--yes";
        return socktoolPattern(args);
    }
};

// Sets needle x of a hexadecimal plane row.
QString withByte(QString row, int x, int value)
{
    // Two hex digits per needle, so needle x is characters 2x and 2x+1; e.g. x = 3, value 0x85
    // replaces characters 6..7 with "85", zero-padded to two lowercase digits.
    row.replace(2 * x, 2, QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')));
    return row;
}
}

TEST_F(SocktoolPattern, NewWritesTheHeaderOfA144x500Pattern)
{
    const QString file = path("new.cdf");
    const ToolResult r = socktoolPattern({"new", "--width", "144", "--height", "500", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().value("width").toInt(), 144);
    const QByteArray b = fileBytes(file);
    // 144 needles plus 2 extra bytes per row gives 146 × 500 = 73000 bytes per plane, two planes
    // (stitch and shuttle) after a 768-byte header.
    ASSERT_EQ(b.size(), 768 + 2 * 73000);
    EXPECT_EQ(at(b, 4), 0x28);
    EXPECT_EQ(at(b, 5), 0x1D);
    EXPECT_EQ(at(b, 6), 0x01);
    EXPECT_EQ(at(b, 96), 0x28);
    EXPECT_EQ(at(b, 97), 0x20);
    EXPECT_EQ(at(b, 98), 0x01);
    // Byte 28 holds the machine type: 7 by default here, 6 with --machine 6 below.
    EXPECT_EQ(at(b, 28), 7);

    const QString six = path("six.hly");
    ASSERT_EQ(socktoolPattern({"new", "--width", "10", "--height", "3", "--machine", "6", six}).exitCode, 0);
    const QByteArray s = fileBytes(six);
    EXPECT_EQ(at(s, 28), 6);
    EXPECT_EQ(at(s, 298), 0);     // "R1" (0, 128, 255) at the 6F position
    EXPECT_EQ(at(s, 299), 128);
    EXPECT_EQ(at(s, 300), 255);
    EXPECT_EQ(at(s, 362), 64);    // heel colour right after the main-shuttle colours
    EXPECT_EQ(at(s, 768), 15);    // "1F" stitches are code 15 on 6F
}

TEST_F(SocktoolPattern, DumpAndLoadRoundTripByteForByte)
{
    const QJsonObject json = blankJson(20, 4);
    EXPECT_EQ(json.value("machineType").toInt(), 7);
    EXPECT_EQ(json.value("roundsTable").toArray().size(), 10);
    EXPECT_EQ(json.value("blendColorCodes").toArray().size(), 8);
    EXPECT_EQ(json.value("mainShuttleConfig").toArray().size(), 7);
    EXPECT_EQ(json.value("colors").toObject().value("feeders").toArray().size(), 18);
    EXPECT_EQ(json.value("colors").toObject().value("R1").toArray(), (QJsonArray{0, 128, 255}));
    EXPECT_TRUE(json.value("shuttlePlanePresent").toBool());
    const QJsonArray rows = json.value("stitchPlane").toArray();
    ASSERT_EQ(rows.size(), 4);
    // 20 blank needles of 0x12 followed by the two extra bytes, both zero.
    EXPECT_EQ(rows.at(0).toString(), QString(QStringLiteral("12")).repeated(20) + QStringLiteral("0000"));
    // No main shuttle configured: the save kept only the heel bits of the new pattern's 1s.
    EXPECT_EQ(json.value("shuttlePlane").toArray().at(3).toString(),
              QString(QStringLiteral("00")).repeated(20) + QStringLiteral("0000"));

    QJsonObject edited = json;
    QJsonArray stitch = rows;
    stitch[1] = withByte(withByte(stitch[1].toString(), 3, 0x85), 20, 0x81);   // elastic + code 5, control flags
    edited["stitchPlane"] = stitch;
    QJsonArray config = edited["mainShuttleConfig"].toArray();
    config[0] = QJsonArray{3, 1};
    edited["mainShuttleConfig"] = config;
    edited["heelParams"] = QJsonArray{1, 2, 3, 4, 5, 6, 7, 8};
    const QString first = path("first.hly");
    const ToolResult loaded = load(edited, first);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    const ToolResult again = socktoolPattern({"dump", first});
    QJsonObject second = again.json();
    // "file" names the dumped path, which differs between the two dumps; every other field must
    // survive load and dump unchanged.
    second.remove("file");
    edited.remove("file");
    EXPECT_EQ(second, edited);
    const QString copy = path("copy.hly");
    // Loading the second dump into a new file must give the same bytes as the first load, so the
    // dump carries everything in the file past the name field.
    ASSERT_EQ(load(second, copy).exitCode, 0);
    QByteArray a = fileBytes(first), b = fileBytes(copy);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.mid(22), b.mid(22));   // all but the name field
}

TEST_F(SocktoolPattern, ElasticFileDumpsAsAPattern)
{
    // A hand-made 3 × 2 file: width at byte 22, height at byte 24, then 3 needles × 2 rows of
    // stitch data from byte 32; the dump adds the two zero bytes per row, hence 5 bytes
    // ("1292120000") per row.
    QByteArray els(38, '\0');
    const char head[] = {0x48, 0x4C, char(0xFF), char(0xFF), 6, 0, 0, 0};
    els.replace(0, 8, QByteArray(head, 8));
    els[22] = 3;
    els[24] = 2;
    els[28] = 7;
    els[30] = char(0xEC);
    const char data[] = {0x12, char(0x92), 0x12, 0x12, 0x12, 0x12};
    els.replace(32, 6, QByteArray(data, 6));
    const QString file = path("three.els");
    ASSERT_TRUE(writeBytes(file, els));
    const ToolResult r = socktoolPattern({"dump", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = r.json();
    EXPECT_EQ(json.value("width").toInt(), 3);
    EXPECT_EQ(json.value("height").toInt(), 2);
    EXPECT_EQ(json.value("stitchPlane").toArray(), (QJsonArray{"1292120000", "1212120000"}));
}

TEST_F(SocktoolPattern, RowCheckStopsLoadAndCheckUnlessYes)
{
    QJsonObject json = blankJson(40, 6);
    QJsonArray stitch = json.value("stitchPlane").toArray();
    // Row 3 gets byte 0 at needle 10 and byte 1 at needle 30.
    stitch[3] = withByte(withByte(stitch[3].toString(), 10, 0), 30, 1);   // same feeder 20 needles apart
    json["stitchPlane"] = stitch;
    const QString out = path("rows.cdf");
    const ToolResult refused = load(json, out);
    // Without --yes the row check's question counts as answered no: exit 1, message on stderr, no
    // file written.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("3 line distance is less than 20，,continue to save？")));
    EXPECT_FALSE(QFileInfo::exists(out));
    ASSERT_EQ(load(json, out, true).exitCode, 0);

    // check exits 1 for the file saved with --yes and reports the first failing row, 3, while the
    // colours still count as legal.
    const ToolResult check = socktoolPattern({"check", out});
    EXPECT_EQ(check.exitCode, 1);
    const QJsonObject row = check.json().value("rowCheck").toObject();
    EXPECT_EQ(row.value("row").toInt(), 3);
    EXPECT_EQ(row.value("kind").toInt(), 1);
    EXPECT_TRUE(check.json().value("legalColors").toBool());

    // The untouched blank pattern passes: exit 0 and a null rowCheck.
    const ToolResult clean = socktoolPattern({"check", path("blank.cdf")});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(clean.json().value("rowCheck").isNull());
}

TEST_F(SocktoolPattern, ImportOfPicturesFromOtherPrograms)
{
    // 8-bit palette picture, narrower than 144 needles.
    QImage eight(24, 5, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, 255 - i);
    eight.setColorTable(table);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 24; ++x)
            eight.setPixel(x, y, uint(18 + (x / 6)));   // 18..21, far apart enough for the row check
    ASSERT_TRUE(eight.save(path("eight.bmp"), "BMP"));
    // --center places the 24 columns at (144 − 24) / 2 = 60 on a 144-needle pattern, so needles
    // 66..71 hold the second block, index 19, i.e. 0x13.
    const ToolResult r8 = socktoolPattern({"import", path("eight.bmp"), path("eight.cdf"), "--center"});
    ASSERT_EQ(r8.exitCode, 0) << r8.err.toStdString();
    EXPECT_EQ(r8.json().value("width").toInt(), 144);
    // Palette indices are taken as stitch codes directly, so no conversion is reported.
    EXPECT_FALSE(r8.json().value("converted").toBool());
    const QJsonObject d8 = socktoolPattern({"dump", path("eight.cdf")}).json();
    const QString row = d8.value("stitchPlane").toArray().at(0).toString();
    EXPECT_EQ(row.mid(2 * 60, 4), QStringLiteral("1212"));   // margin left of x0 = 60
    EXPECT_EQ(row.mid(2 * 66, 4), QStringLiteral("1313"));
    EXPECT_EQ(d8.value("shuttlePlane").toArray().at(0).toString().left(4), QStringLiteral("0000"));

    // 24-bit picture: converted with the colour count.
    QImage rgb(30, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            rgb.setPixel(x, y, qRgb(x * 8, y * 25, 128));
    ASSERT_TRUE(rgb.save(path("rgb.bmp"), "BMP"));
    // A 24-bit picture is reduced to --colors 4, so every needle code must be 0..3; --yes lets the
    // save past the row check.
    const ToolResult r24 = socktoolPattern({"import", path("rgb.bmp"), path("rgb.hly"), "--colors", "4", "--yes"});
    ASSERT_EQ(r24.exitCode, 0) << r24.err.toStdString();
    EXPECT_TRUE(r24.json().value("converted").toBool());
    EXPECT_EQ(r24.json().value("width").toInt(), 30);
    for (const QJsonValue& v : socktoolPattern({"dump", path("rgb.hly")}).json().value("stitchPlane").toArray())
        for (int x = 0; x < 30; ++x)
            EXPECT_LT(v.toString().mid(2 * x, 2).toInt(nullptr, 16), 4);

    // A JPEG photograph.
    QImage photo(50, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            photo.setPixel(x, y, qRgb(x * 5, 255 - y * 6, (x * y) & 255));
    ASSERT_TRUE(photo.save(path("photo.jpg"), "JPG"));
    // A JPEG keeps its 40 rows; its width is not checked here.
    const ToolResult rj = socktoolPattern({"import", path("photo.jpg"), path("photo.cdf"), "--yes"});
    ASSERT_EQ(rj.exitCode, 0) << rj.err.toStdString();
    EXPECT_EQ(rj.json().value("height").toInt(), 40);
}

TEST_F(SocktoolPattern, ImportStopsOnIllegalColoursAndRowChecks)
{
    QImage img(30, 2, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, 0, 0);
    img.setColorTable(table);
    img.fill(18);
    img.setPixel(2, 0, 3);
    img.setPixel(5, 0, 4);       // 2C shades 3 and 4 close together
    img.setPixel(10, 1, 200);    // an index that is no colour code
    ASSERT_TRUE(img.save(path("illegal.bmp"), "BMP"));
    // --yes does not get past illegal colours: the import still exits 1 and writes nothing.
    const ToolResult bad = socktoolPattern({"import", path("illegal.bmp"), path("illegal.cdf"), "--yes"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("have illegal color")));
    EXPECT_FALSE(QFileInfo::exists(path("illegal.cdf")));

    // Only the illegal index is replaced; shades 3 and 4 stay three needles apart on row 0, so the
    // row check now refuses without --yes and passes with it.
    img.setPixel(10, 1, 18);
    ASSERT_TRUE(img.save(path("rows.bmp"), "BMP"));
    const ToolResult rows = socktoolPattern({"import", path("rows.bmp"), path("rows.cdf")});
    EXPECT_EQ(rows.exitCode, 1);
    EXPECT_TRUE(rows.err.contains(QStringLiteral("0 line distance is less than 20")));
    EXPECT_FALSE(QFileInfo::exists(path("rows.cdf")));
    EXPECT_EQ(socktoolPattern({"import", path("rows.bmp"), path("rows.cdf"), "--yes"}).exitCode, 0);
}

TEST_F(SocktoolPattern, ExportWritesOneLayerAs8BitBmp)
{
    QJsonObject json = blankJson(16, 3);
    QJsonArray stitch = json.value("stitchPlane").toArray();
    stitch[1] = withByte(stitch[1].toString(), 4, 0x92);   // elastic
    json["stitchPlane"] = stitch;
    ASSERT_EQ(load(json, path("el.cdf")).exitCode, 0);
    const ToolResult r = socktoolPattern({"export", path("el.cdf"), path("el.bmp"), "--layer", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray b = fileBytes(path("el.bmp"));
    ASSERT_GT(b.size(), 30);
    // Byte 28 of a BMP info header is the bit count, so this checks an 8-bit palette picture.
    EXPECT_EQ(at(b, 28), 8);
    QImage img(path("el.bmp"));
    EXPECT_EQ(img.size(), QSize(16, 3));
    // The needle set to 0x92 comes out as index 128 in layer 1, while its 0x12 neighbour comes out
    // as 18.
    EXPECT_EQ(img.pixelIndex(4, 1), 128);
    EXPECT_EQ(img.pixelIndex(3, 1), 18);
}

// Every case is a read or usage error: exit 2, a non-empty message on stderr, nothing on stdout
// and no output file.
TEST_F(SocktoolPattern, BadInputAndUsageGiveExitTwo)
{
    const QString valid = path("v.cdf");
    ASSERT_EQ(socktoolPattern({"new", "--width", "8", "--height", "8", valid}).exitCode, 0);
    // An 8 × 8 file is 768 + 2 × 8 × 10 = 928 bytes, so 900 keeps the whole header but cuts the
    // planes short.
    ASSERT_TRUE(writeBytes(path("cut.cdf"), fileBytes(valid).left(900)));
    ASSERT_TRUE(writeBytes(path("empty.hly"), QByteArray()));
    ASSERT_TRUE(writeBytes(path("junk.els"), QByteArray("HL")));
    ASSERT_TRUE(writeBytes(path("junk.bmp"), QByteArray("BM not really a bitmap")));
    ASSERT_TRUE(writeBytes(path("junk.jpg"), QByteArray("\xFF\xD8 broken", 9)));
    ASSERT_TRUE(writeBytes(path("bad.json"), QByteArray("{\"width\": 3}")));
    const QList<QStringList> cases = {
        {"dump", path("cut.cdf")},
        {"dump", path("empty.hly")},
        {"dump", path("junk.els")},
        {"check", path("missing.cdf")},
        {"export", path("cut.cdf"), path("x.bmp")},
        {"import", path("junk.bmp"), path("x.cdf")},
        {"import", path("junk.jpg"), path("x.cdf"), "--yes"},
        {"load", path("bad.json"), path("x.cdf")},
        {"new", "--width", "0", "--height", "5", path("x.cdf")},
        {"new", "--width", "5", "--height", "5", path("x.txt")},
        {"new", "--width", "5", "--height", "5", "--machine", "8", path("x.cdf")},
        {"export", valid, path("x.bmp"), "--layer", "6"},
        {"frobnicate"},
        {},
    };
    for (const QStringList& args : cases) {
        const ToolResult r = socktoolPattern(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
    }
    // Several cases name x.cdf or x.bmp as their output; none of them may leave it behind.
    EXPECT_FALSE(QFileInfo::exists(path("x.cdf")));
    EXPECT_FALSE(QFileInfo::exists(path("x.bmp")));
}

TEST_F(SocktoolPattern, BombsAndEndlessInputAreRefusedWithinAMemoryLimit)
{
#ifdef SOCK_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    // 1 GiB address space: far less than any of the claimed sizes would need if allocated in full.
    constexpr qint64 kLimit = qint64(1) << 30;
    // A 16 x 16 JPEG whose frame header claims 30000 x 30000.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(small.save(path("small.jpg"), "JPG"));
    QByteArray jpeg = fileBytes(path("small.jpg"));
    // In a baseline JPEG frame header the height and width follow the FF C0 marker at offsets 5
    // and 7, each a big-endian 16-bit value; both are set to 30000 while the pixel data stays 16 ×
    // 16.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int k : {5, 7}) {
        jpeg[sof + k] = char(30000 >> 8);
        jpeg[sof + k + 1] = char(30000 & 0xFF);
    }
    ASSERT_TRUE(writeBytes(path("bomb.jpg"), jpeg));
    // JSON claiming 65535 x 65535 (or 5000 x 5000) with empty rows.
    auto claim = [&](const char* name, int w, int h) {
        QByteArray rows;
        for (int y = 0; y < h; ++y)
            rows += y ? ",\"\"" : "\"\"";
        return writeBytes(path(name), "{\"width\": " + QByteArray::number(w) + ", \"height\": " + QByteArray::number(h)
                                          + ", \"stitchPlane\": [" + rows + "]}");
    };
    ASSERT_TRUE(claim("bomb.json", 65535, 65535));
    ASSERT_TRUE(claim("short.json", 5000, 5000));
    // A pattern header claiming 65535 x 65535, and a file that never ends.
    ASSERT_EQ(socktoolPattern({"new", "--width", "8", "--height", "8", path("v.cdf")}).exitCode, 0);
    QByteArray header = fileBytes(path("v.cdf"));
    header[22] = header[23] = header[24] = header[25] = char(0xFF);
    ASSERT_TRUE(writeBytes(path("bomb.cdf"), header));
    // A symbolic link to /dev/zero: reading it would never reach an end, so it must be refused
    // before reading.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.cdf")));

    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"import", path("bomb.jpg"), path("x.cdf"), "--yes"}, "larger than 5000 x 5000"},
        {{"load", path("bomb.json"), path("x.cdf")}, "width must be a whole number in 1..5000"},
        {{"load", path("short.json"), path("x.cdf")}, "stitchPlane row 0 must be"},
        {{"dump", path("bomb.cdf")}, "larger than 5000 x 5000"},
        {{"dump", path("zero.cdf")}, "not a regular file"},   // a device is no pattern file
    };
    for (const Case& c : cases) {
        // Each run is held to kLimit, so a command that tried to allocate the claimed size would
        // fail instead of succeeding; all must stop with exit 2 and the given message.
        const ToolResult r = socktoolPattern(c.args, kLimit);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("x.cdf")));
}

// Qt keeps 16 bytes for every JSON value: a file of small numbers would grow
// eightfold while it is parsed. Each load may take at most twice its input
// (measured above a run on a tiny input), and refuses such a file.
TEST_F(SocktoolPattern, JsonLoadsTakeAtMostTwiceTheirInput)
{
    // Builds {"key":[0,0,…,0]} of about the given size; each "0," is 2 bytes, so 32 MiB holds
    // about 16.8 million values, which at 16 bytes each would be 256 MiB once parsed.
    auto numbers = [](const char* key, qint64 bytes) {
        QByteArray text = "{\"" + QByteArray(key) + "\":[";
        text.reserve(bytes + 64);
        while (text.size() < bytes)
            text += "0,";
        return text + "0]}";
    };
    struct Case {
        const char* command;
        const char* name;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"pattern", "rows.json", numbers("stitchPlane", qint64(32) << 20), "is not a pattern in JSON: too many values"},
        {"chain", "steps.json", numbers("steps", qint64(12) << 20), "is not a chain program in JSON: too many values"},
    };
    for (const Case& c : cases) {
        // "{" is not valid JSON, so the tiny run fails at once; its peak is the tool's own
        // baseline, subtracted below.
        ASSERT_TRUE(writeBytes(path("tiny.json"), "{"));
        ASSERT_TRUE(writeBytes(path(c.name), c.text));
        // The chain command writes its own file type, so its output gets the .Ca7 extension.
        const QStringList out{c.command == QLatin1String("pattern") ? path("out.cdf") : path("out.Ca7")};
        const PeakRun tiny = socktoolPeak(QStringList{c.command, "load", path("tiny.json")} + out, path("err.txt"));
        const PeakRun big = socktoolPeak(QStringList{c.command, "load", path(c.name)} + out, path("err.txt"));
        EXPECT_EQ(tiny.exitCode, 2) << c.command;
        EXPECT_EQ(big.exitCode, 2) << c.command << "\n" << big.err.toStdString();
        EXPECT_TRUE(big.err.contains(QLatin1String(c.message))) << big.err.toStdString();
        // For 32 MiB of stitchPlane text the peak may rise at most 64 MiB above the baseline, far
        // below the 256 MiB full parse would take.
        EXPECT_LE(big.peakKb - tiny.peakKb, 2 * c.text.size() / 1024) << c.command;
        EXPECT_FALSE(QFileInfo::exists(out.at(0)));
    }
#ifndef SOCK_ASAN
    // A real dump within the same bound, give or take the allocator's own
    // 2 MB: the input and the parsed text leave memory as soon as they are
    // used. (The address sanitizer keeps freed memory resident for a while.)
    ASSERT_EQ(socktoolPattern({"new", "--width", "2000", "--height", "2000", path("big.cdf")}).exitCode, 0);
    const ToolResult dump = socktoolPattern({"dump", path("big.cdf")});
    ASSERT_EQ(dump.exitCode, 0);
    ASSERT_TRUE(writeBytes(path("big.json"), dump.out));
    const PeakRun tiny = socktoolPeak({"pattern", "load", path("tiny.json"), path("out.cdf")}, path("err.txt"));
    const PeakRun load = socktoolPeak({"pattern", "load", path("big.json"), path("again.cdf"), "--yes"}, path("err.txt"));
    EXPECT_EQ(load.exitCode, 0) << load.err.toStdString();
    // Same two-times bound as the refused loads, plus 2048 KB for the allocator.
    EXPECT_LE(load.peakKb - tiny.peakKb, 2 * dump.out.size() / 1024 + 2048);
#endif
}

TEST_F(SocktoolPattern, MainShuttleStrokesWithoutConfigurationAreReportedBeforeTheyAreCleared)
{
    QJsonObject json = blankJson(6, 2);
    QJsonArray shuttle = json.value("shuttlePlane").toArray();
    // Needle 1 gets 4 and needle 2 gets 0x22 in row 0 of the shuttle plane, while
    // mainShuttleConfig stays unset.
    shuttle[0] = withByte(withByte(shuttle[0].toString(), 1, 4), 2, 0x22);   // colours 3 and 2 (with heel)
    json["shuttlePlane"] = shuttle;
    const QString out = path("shuttle.cdf");
    const ToolResult refused = load(json, out);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("main-shuttle colours of 2 stitches"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    ASSERT_EQ(load(json, out, true).exitCode, 0);
    // After --yes needle 1 is cleared and needle 2 keeps only 0x20, so the first six needles read
    // 00 00 20 00 00 00.
    EXPECT_EQ(socktoolPattern({"dump", out}).json().value("shuttlePlane").toArray().at(0).toString().mid(0, 12),
              QStringLiteral("000020000000"));

    // A file from elsewhere that carries such strokes: check reports them.
    QByteArray bytes = fileBytes(out);
    // A 6-wide row takes 6 + 2 = 8 bytes, so the stitch plane of 2 rows is 16 bytes; 768 + 16 + 1
    // is needle 1 of row 0 in the shuttle plane, written directly to get round load's clearing.
    bytes[768 + 2 * 8 + 1] = 4;
    ASSERT_TRUE(writeBytes(out, bytes));
    const ToolResult check = socktoolPattern({"check", out});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.json().value("mainShuttleDropped").toInt(), 1);
    EXPECT_EQ(socktoolPattern({"check", path("blank.cdf")}).json().value("mainShuttleDropped").toInt(), 0);
}

// JSON cut short while it is read (another program rewriting it) is an
// error or, read before the cut, a pattern; never the end of the process.
TEST_F(SocktoolPattern, InputCutShortWhileItIsReadNeverEndsTheProcess)
{
    const QString big = path("big.cdf");
    ASSERT_EQ(socktoolPattern({"new", "--width", "2000", "--height", "2000", big}).exitCode, 0);
    const ToolResult dump = socktoolPattern({"dump", big});
    ASSERT_EQ(dump.exitCode, 0);
    const QString in = path("in.json");
    // ::truncate needs the path in the local file-system encoding.
    const QByteArray name = QFile::encodeName(in);
    // The delays move the cut from before the tool starts reading to, with the longer ones, after
    // it has read the file.
    for (const int delay : {0, 10, 30, 60, 100, 150, 250}) {
        // Rewritten in full each round because the previous round left it cut to 40 bytes.
        ASSERT_TRUE(writeBytes(in, dump.out));
        QProcess p;
        p.start(QStringLiteral(SOCKTOOL_PATH), {"pattern", "load", in, path("out.cdf")});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        ASSERT_EQ(::truncate(name.constData(), 40), 0);
        ASSERT_TRUE(p.waitForFinished(120000));
        // A normal exit means no signal ended the process; exit 0 means it read the file before
        // the cut, 2 that it saw the cut, which must then come with a message.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "cut after " << delay << " ms";
        EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 2) << p.exitCode();
        if (p.exitCode() == 2) {
            EXPECT_FALSE(p.readAllStandardError().trimmed().isEmpty());
        }
    }
}

TEST_F(SocktoolPattern, AutoMapImportWritesAPatternTheCheckPasses)
{
    // A picture of many colours: hue across, brightness down.
    QImage photo(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            photo.setPixel(x, y, QColor::fromHsv(x * 3, 200, 255 - y * 2).rgb());
    ASSERT_TRUE(photo.save(path("hues.jpg"), "JPG"));
    // The same picture as an 8-bit BMP whose indices are no colour codes:
    // refused without the mapping (see above), knittable with it.
    ASSERT_TRUE(photo.convertToFormat(QImage::Format_Indexed8).save(path("hues.bmp"), "BMP"));

    struct Case {
        const char* what;
        QStringList args;
        int maxYarns;
        int ground;   // the yarn of picture colour 0, -1 any
    } cases[] = {
        {"defaults", {path("hues.jpg"), path("a.hly"), "--auto-map"}, 7, -1},
        {"palette picture", {path("hues.bmp"), path("b.cdf"), "--auto-map"}, 7, -1},
        {"locked ground, diffusion, clean",
         {path("hues.jpg"), path("c.hly"), "--auto-map", "--yarns", "3", "--lock", "0=18", "--dither", "diffusion", "--clean"},
         3, 18},
        {"two locks, ordered", {path("hues.jpg"), path("d.hly"), "--auto-map", "--yarns", "4", "--lock", "0=3", "1=9", "--dither", "ordered"}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolResult r = socktoolPattern(QStringList{"import"} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject map = r.json().value("autoMap").toObject();
        // Default --auto-map allows up to 7 yarns; the --yarns option lowers the limit.
        EXPECT_LE(map.value("yarnsUsed").toInt(), c.maxYarns);
        EXPECT_GE(map.value("yarnsUsed").toInt(), 1);
        EXPECT_TRUE(r.json().value("converted").toBool());
        // Where picture colour 0 is locked, the report's first colour must carry the locked yarn.
        if (c.ground >= 0) {
            EXPECT_EQ(map.value("colours").toArray().at(0).toObject().value("yarn").toInt(), c.ground);
        }
        // args.at(1) is the output file; every mapped import must pass check with legal colours
        // and no row-check finding.
        const ToolResult check = socktoolPattern({"check", c.args.at(1)});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        EXPECT_TRUE(check.json().value("legalColors").toBool());
        EXPECT_TRUE(check.json().value("rowCheck").isNull());
    }
}

TEST_F(SocktoolPattern, AutoMapNamesRefusedRowsAndRefusesBadOptions)
{
    // Navy and blue stripes 4 wide: locked to two shades of feeder 3C they
    // meet within 20 needles on every striped row.
    QImage stripes(60, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 60; ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? qRgb(0, 0, 235) : qRgb(10, 10, 150));
    ASSERT_TRUE(stripes.save(path("stripes.bmp"), "BMP"));
    // No --yes, so the row check's question is answered no and nothing is saved.
    const ToolResult r = socktoolPattern({"import", path("stripes.bmp"), path("s.hly"), "--auto-map", "--yarns", "2", "--lock", "0=6", "--lock", "1=7"});
    EXPECT_EQ(r.exitCode, 1);   // the row check's question, answered no
    // Every row is striped, so all six rows are named in the refusal.
    EXPECT_TRUE(r.err.contains(QStringLiteral("refuses rows 0 1 2 3 4 5"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("s.hly")));

    // Each is refused as a usage error (exit 2): an out-of-range yarn count or lock, a lock
    // missing its value, an unknown dither, and --clean without --auto-map.
    const QStringList bad[] = {
        {path("stripes.bmp"), path("x.hly"), "--auto-map", "--yarns", "9"},
        {path("stripes.bmp"), path("x.hly"), "--auto-map", "--lock", "0=40"},
        {path("stripes.bmp"), path("x.hly"), "--auto-map", "--lock", "5=3"},
        {path("stripes.bmp"), path("x.hly"), "--auto-map", "--lock"},
        {path("stripes.bmp"), path("x.hly"), "--auto-map", "--dither", "noise"},
        {path("stripes.bmp"), path("x.hly"), "--clean"},
    };
    for (const QStringList& args : bad) {
        const ToolResult b = socktoolPattern(QStringList{"import"} + args);
        EXPECT_EQ(b.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("x.hly")));
    }
}
