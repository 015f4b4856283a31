// The two JSON loaders called directly: numbers outside what a field can hold
// and documents that claim more than they carry.
#include "tools/socktool/ChainJson.h"
#include "tools/socktool/PatternJson.h"

#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Values a double holds that no integer field does; converting them unchecked
// is undefined (1e300 is the classic), so each must be refused by range.
const double kBadNumbers[] = {1e300, -1e300, 1e19, -1e19, 9.3e18, 65536.0, 2.5, -1.0};

QJsonObject blankPattern(int w, int h)
{
    QJsonArray rows;
    for (int y = 0; y < h; ++y)
        rows.append(QString(2 * (w + 2), QLatin1Char('0')));
    return QJsonObject{{"width", w}, {"height", h}, {"stitchPlane", rows}};
}
}

TEST(PatternJson, NumbersOutsideTheirFieldAreRefused)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc(palette, colors);
    for (const char* key : {"width", "height", "machineType", "roundsCount"}) {
        for (double bad : kBadNumbers) {
            QJsonObject o = blankPattern(4, 2);
            o.insert(QLatin1String(key), bad);
            PatternData d = doc;
            QString error;
            EXPECT_FALSE(patternjson::fromJson(o, d, &error)) << key << " = " << bad;
            EXPECT_TRUE(error.contains(QLatin1String(key))) << error.toStdString();
        }
    }
    PatternData d = doc;
    QString error;
    ASSERT_TRUE(patternjson::fromJson(blankPattern(4, 2), d, &error)) << error.toStdString();
    EXPECT_EQ(d.PatternWidth, 4);
}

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
    QJsonArray empty;
    for (int y = 0; y < 5000; ++y)
        empty.append(QString());
    shortRows.insert("height", 5000);
    shortRows.insert("stitchPlane", empty);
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

TEST(ChainJson, NumbersOutsideTheirFieldAreRefused)
{
    for (double bad : kBadNumbers) {
        struct Case {
            const char* path;
            QJsonObject json;
        };
        const Case cases[] = {
            {"totalNeedles", QJsonObject{{"totalNeedles", bad}}},
            {"steps[0].size", QJsonObject{{"steps", QJsonArray{QJsonObject{{"size", bad == 65536.0 ? 1e6 : bad}}}}}},
            {"circulation[0][2]",
             QJsonObject{{"circulation", [&] {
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
