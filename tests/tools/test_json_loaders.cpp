// The two JSON loaders called directly: numbers outside what a field can hold
// and documents that claim more than they carry.
#include "tools/socktool/ChainJson.h"
#include "tools/socktool/PatternJson.h"

#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace {
// Values a double holds that no integer field does; converting them unchecked
// is undefined (1e300 is the classic), so each must be refused by range.
const double kBadNumbers[] = {1e300, -1e300, 1e19, -1e19, 9.3e18, 65536.0, 2.5, -1.0};

// Builds the smallest pattern object the loader takes for w by h. Each stitchPlane row has 2 * (w
// + 2) zero digits, which is w + 2 bytes at two digits each; for w = 4 that is 12 digits. Later
// tests load it without any other plane, so the other planes are not required.
QJsonObject blankPattern(int w, int h)
{
    QJsonArray rows;
    for (int y = 0; y < h; ++y)
        rows.append(QString(2 * (w + 2), QLatin1Char('0')));
    // Width and height go in as integers; the tests below replace them or stitchPlane to make one
    // thing wrong at a time.
    return QJsonObject{{"width", w}, {"height", h}, {"stitchPlane", rows}};
}
}

// Each key in turn gets each value from kBadNumbers while everything else stays valid. Every load
// must fail with a message naming that key.
TEST(PatternJson, NumbersOutsideTheirFieldAreRefused)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    for (const char* key : {"width", "height", "machineType", "roundsCount"}) {
        for (double bad : kBadNumbers) {
            QJsonObject o = blankPattern(4, 2);
            o.insert(QLatin1String(key), bad);
            // A new PatternData for each case, so no case sees what an earlier refused load left
            // behind.
            PatternData d = doc;
            QString error;
            EXPECT_FALSE(patternjson::fromJson(o, d, &error)) << key << " = " << bad;
            EXPECT_TRUE(error.contains(QLatin1String(key))) << error.toStdString();
        }
    }
    // The same object without a bad value loads and gives width 4. So each refusal above comes
    // from the inserted number and not from the rest of the object.
    PatternData d = doc;
    QString error;
    ASSERT_TRUE(patternjson::fromJson(blankPattern(4, 2), d, &error)) << error.toStdString();
    EXPECT_EQ(d.PatternWidth, 4);
}

// The message is compared in full, so a change to its wording breaks this test just as a change in
// the order of the checks would.
TEST(PatternJson, SizesAreCheckedAgainstTheRowsBeforeAnythingIsAllocated)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    struct Case {
        const char* what;
        QJsonObject json;
        const char* message;
    };
    // 5000 x 5000 claimed by short rows: refused at the first row, not after
    // allocating both planes; over 5000 refused by the range itself.
    QJsonObject shortRows = blankPattern(5000, 1);
    // 5000 empty strings stand in for the rows. They replace the one full row blankPattern(5000,
    // 1) built, so the object claims 5000 by 5000 but carries almost nothing.
    QJsonArray empty;
    for (int y = 0; y < 5000; ++y)
        empty.append(QString());
    // With width 5000 a row must be 2 * (5000 + 2) = 10004 digits. The expected message is
    // reported at row 0, so the rows are checked before any plane is sized.
    shortRows.insert("height", 5000);
    shortRows.insert("stitchPlane", empty);
    // Both sizes are out of range, yet the expected message names width only, so width is checked
    // before height.
    QJsonObject wide = blankPattern(4, 2);
    wide.insert("width", 65535);
    wide.insert("height", 65535);
    const Case cases[] = {
        {"short rows", shortRows, "stitchPlane row 0 must be 10004 hexadecimal digits"},
        {"65535 x 65535", wide, "width must be a whole number in 1..5000"},
    };
    for (const Case& c : cases) {
        PatternData d = doc;
        QString error;
        EXPECT_FALSE(patternjson::fromJson(c.json, d, &error)) << c.what;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.what;
    }
}

// With width 1 each row is three bytes, six digits. Only ASCII 0-9, a-f and A-F may pass, and
// every failure gives the same row-0 message.
TEST(PatternJson, RowsAreHexadecimalInEitherCaseAndNothingElse)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    struct Case {
        QString row;   // width 1: three bytes
        bool ok;
        std::array<uint8_t, 3> bytes;
    };
    // U+0130 has low byte 0x30, which is '0', so a check made on the low byte alone would accept
    // it. A NUL and a five-digit row must fail as well.
    const Case cases[] = {
        {QStringLiteral("00ff80"), true, {0x00, 0xff, 0x80}},
        {QStringLiteral("0AfF9b"), true, {0x0a, 0xff, 0x9b}},
        {QStringLiteral("00ff8g"), false, {}},
        {QStringLiteral("00 f80"), false, {}},
        {QStringLiteral("00ff8") + QChar(0x00e9), false, {}},   // a letter outside ASCII
        {QStringLiteral("00ff8") + QChar(0x0130), false, {}},   // its low byte is '0'
        {QStringLiteral("00ff8") + QChar(0x0000), false, {}},
        {QStringLiteral("00ff8"), false, {}},
    };
    for (const Case& c : cases) {
        QJsonObject o = blankPattern(1, 1);
        o.insert("stitchPlane", QJsonArray{c.row});
        PatternData d = doc;
        QString error;
        EXPECT_EQ(patternjson::fromJson(o, d, &error), c.ok) << c.row.toStdString();
        // On success, row 0 must hold the digit pairs as bytes: "0AfF9b" gives 0x0a, 0xff, 0x9b
        // whatever the case of the letters.
        if (c.ok)
            EXPECT_EQ(d.StitchPlane.at(0), PlaneRow(c.bytes.begin(), c.bytes.end())) << c.row.toStdString();
        else
            EXPECT_EQ(error, QStringLiteral("stitchPlane row 0 must be 6 hexadecimal digits"));
    }
}

// Twelve rows of 22 bytes give the values y * 22 + x, from 0 to 263. As uint8_t, 256 to 263 wrap
// to 0 to 7, so every value from 0 to 255 is decoded at least once.
TEST(PatternJson, LongRowsAreDecodedAndCheckedAtEveryPosition)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    // Width 20: 22 bytes a row, 44 digits; every byte value appears over the rows.
    constexpr int w = 20;
    QJsonArray rows;
    Plane expected;
    for (int y = 0; y < 12; ++y) {
        PlaneRow bytes(w + 2);
        QString text;
        for (int x = 0; x < w + 2; ++x) {
            bytes[size_t(x)] = uint8_t(y * 22 + x);
            // Two lowercase digits with a leading zero: 10 becomes "0a".
            const QString pair = QStringLiteral("%1").arg(bytes[size_t(x)], 2, 16, QLatin1Char('0'));
            // Odd (x + y) sums are written in upper case, so each position sees both cases across
            // the rows.
            text += (x + y) % 2 ? pair.toUpper() : pair;
        }
        rows.append(text);
        expected.push_back(bytes);
    }
    QJsonObject o = blankPattern(w, 12);
    o.insert("stitchPlane", rows);
    PatternData d = doc;
    QString error;
    ASSERT_TRUE(patternjson::fromJson(o, d, &error)) << error.toStdString();
    EXPECT_EQ(d.StitchPlane, expected);

    // Characters just outside the hex ranges in ASCII ('/', ':', '@', '`', 'g', 'G'), a space, NUL
    // and three non-ASCII characters, U+FF10 among them.
    const QChar bad[] = {QLatin1Char('g'), QLatin1Char('G'), QLatin1Char(' '), QLatin1Char('/'), QLatin1Char(':'),
                         QLatin1Char('@'), QLatin1Char('`'), QChar(0x00e9), QChar(0x0130), QChar(0xff10), QChar(0)};
    // Each of the 44 positions of row 0 is broken once, with bad[at % 11], so each bad character
    // lands at four positions.
    for (int at = 0; at < 2 * (w + 2); ++at) {
        QString row = rows.at(0).toString();
        row[at] = bad[size_t(at) % std::size(bad)];
        QJsonObject broken = blankPattern(w, 1);
        broken.insert("stitchPlane", QJsonArray{row});
        PatternData e = doc;
        // Only the refusal is checked here; error keeps whatever the last load wrote.
        EXPECT_FALSE(patternjson::fromJson(broken, e, &error)) << "position " << at;
    }
}

TEST(PatternJson, TheDumpIsOneJsonDocumentWhateverTheFileIsCalled)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    PatternData d = doc;
    QString error;
    // A 3 by 2 pattern has five bytes, ten digits, a row. A shuttle plane of the same size exists
    // after this load even though only stitchPlane was given.
    ASSERT_TRUE(patternjson::fromJson(blankPattern(3, 2), d, &error));
    d.StitchPlane[1][2] = 0xa5;
    d.ShuttlePlane[0][0] = 0x20;
    // TakeData hands the edited planes to doc, which dump reads.
    doc.TakeData(std::move(d));
    // A name that looks like the places where the rows go in.
    const QString name = QStringLiteral("a\"stitchPlane\":[]\"shuttlePlane\":[]b.cdf");
    QJsonParseError perr;
    const QJsonDocument json = QJsonDocument::fromJson(patternjson::dump(doc, {{"file", name}}), &perr);
    ASSERT_TRUE(json.isObject()) << perr.errorString().toStdString();
    const QJsonObject o = json.object();
    EXPECT_EQ(o.value("file").toString(), name);
    // Byte 2 of row 1 set to 0xa5 shows as digits 4 and 5 of the second row; shuttle byte 0 set to
    // 0x20 opens the first row. Digits come out in lower case.
    EXPECT_EQ(o.value("stitchPlane").toArray(), (QJsonArray{"0000000000", "0000a50000"}));
    EXPECT_EQ(o.value("shuttlePlane").toArray(), (QJsonArray{"2000000000", "0000000000"}));
    // Reloading the dump must give the same planes; the extra "file" key does not stop the load.
    PatternData back = doc;
    ASSERT_TRUE(patternjson::fromJson(o, back, &error)) << error.toStdString();
    EXPECT_EQ(back.StitchPlane, doc.StitchPlane);
    EXPECT_EQ(back.ShuttlePlane, doc.ShuttlePlane);
}

// Each bad number goes into three places. The error must begin with the path of the field, so it
// says where the value was.
TEST(ChainJson, NumbersOutsideTheirFieldAreRefused)
{
    for (double bad : kBadNumbers) {
        struct Case {
            const char* path;
            QJsonObject json;
        };
        // For size and circulation the test puts 1e6 in place of 65536.0, so every case stays
        // outside its field.
        const Case cases[] = {
            {"totalNeedles", QJsonObject{{"totalNeedles", bad}}},
            {"steps[0].size", QJsonObject{{"steps", QJsonArray{QJsonObject{{"size", bad == 65536.0 ? 1e6 : bad}}}}}},
            {"circulation[0][2]",
             QJsonObject{{"circulation", [&] {
                              // Twenty circulation rows of three numbers, with the bad value only
                              // at row 0, position 2; the other rows are zeros.
                              QJsonArray rows;
                              for (int i = 0; i < 20; ++i)
                                  rows.append(QJsonArray{0, 0, i == 0 ? (bad == 65536.0 ? 1e6 : bad) : 0.0});
                              return rows;
                          }()}}},
        };
        for (const Case& c : cases) {
            ChainProgram p;
            QString error;
            EXPECT_FALSE(chainjson::fromJson(c.json, p, &error)) << c.path << " = " << bad;
            EXPECT_TRUE(error.startsWith(QLatin1String(c.path))) << error.toStdString();
        }
    }
}
