// Action module files, valve names of the configuration file and the data
// side of the valve parameter dialog.
#include "tests/FileSizeLimit.h"
#include "sockchain/chain/ActionFile.h"
#include "ChainFixtures.h"
#include "sockchain/chain/ValveNames.h"
#include "sockchain/chain/ValveTable.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chainfixtures;

// Action index 6 is written as a 122-byte module that matches that action's slice of a Ca7SaveAs
// encoding, where actions begin at byte 256 and take 122 bytes each. The module is then read into
// index 11.
TEST(ActionFile, ExportOfSevenImportsAsTwelve)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChainProgram source = richProgram(1);
    const QString path = dir.filePath("seven.Dzf");
    QString error;
    ASSERT_TRUE(ActionFile::write(path, source, 6, &error)) << error.toStdString();
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 122);
    EXPECT_EQ(bytes, ChainFile::encode(source, ChainWriteKind::Ca7SaveAs).mid(256 + 122 * 6, 122));

    ChainProgram target;
    ASSERT_TRUE(ActionFile::read(path, target, 11, &error)) << error.toStdString();
    EXPECT_EQ(target.actions[11], source.actions[6]);
    // Reading one module leaves every other action at its default.
    EXPECT_EQ(target.actions[10], ChainProgram().actions[10]);
}

TEST(ActionFile, CountTakesTheFirstByteOnly)
{
    QByteArray d = ActionFile::encode(richProgram(0).actions[2]);
    d[0] = 5;
    d[1] = 9;
    ValveAction a;
    ASSERT_TRUE(ActionFile::decode(d, a));
    // Byte 1, which is 9 here, does not count toward the count.
    EXPECT_EQ(a.count, 5);
}

TEST(ActionFile, BadFilesLeaveTheActionAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray good = ActionFile::encode(richProgram(0).actions[0]);
    QByteArray badValve = good;
    // Byte 2 is the first operation's valve, and 81 is above the highest valve number accepted,
    // 80.
    badValve[2] = char(81);
    struct Case {
        const char* what;
        QByteArray data;
    };
    // Anything but exactly 122 bytes, or a valve above 80, must fail the read.
    const Case cases[] = {{"empty", QByteArray()},
                          {"short", good.left(121)},
                          {"long", good + QByteArray(1, '\0')},
                          {"valve 81", badValve}};
    for (const Case& c : cases) {
        const QString path = dir.filePath("bad.Dzf");
        ASSERT_TRUE(writeAll(path, c.data));
        ChainProgram p;
        const ChainProgram before = p;
        QString error;
        EXPECT_FALSE(ActionFile::read(path, p, 4, &error)) << c.what;
        // The error names the file, and the program must still equal its state before the read.
        EXPECT_TRUE(error.contains("bad.Dzf")) << c.what;
        EXPECT_EQ(p, before) << c.what;
    }
    ChainProgram p;
    QString error;
    // A missing file fails. Index 40 is past the last action the fixture fills, 39, and writing it
    // fails.
    EXPECT_FALSE(ActionFile::read(dir.filePath("none.Dzf"), p, 0, &error));
    EXPECT_FALSE(ActionFile::write(dir.filePath("x.Dzf"), p, 40, &error));
}

TEST(ActionFile, WritersRefuseAValveTheReadersRefuse)
{
    // What a writer produces must read back: a valve above 80 is refused on
    // the way out as it is on the way in.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChainProgram p = richProgram(1);
    p.actions[3].operations[5].valve = 200;
    QString error;
    EXPECT_FALSE(ActionFile::write(dir.filePath("a.Dzf"), p, 3, &error));
    EXPECT_TRUE(error.contains("200"));
    // The refused write leaves no file behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.Dzf")));
    // Only action 3 holds the bad valve, so exporting action 2 still succeeds.
    EXPECT_TRUE(ActionFile::write(dir.filePath("b.Dzf"), p, 2, &error)) << error.toStdString();
    // Saving the whole program covers every action, so it is refused for the same valve.
    EXPECT_FALSE(ChainFile::write(dir.filePath("a.Ca7"), p, ChainWriteKind::Ca7Save, &error));
    EXPECT_TRUE(error.contains("200"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.Ca7")));
}

TEST(ActionFile, NameCompletion)
{
    EXPECT_EQ(ActionFile::completeName("/d/A.dzf"), "/d/A.dzf");
    // An existing extension is kept whatever its case, and a name with no extension gets .Dzf.
    EXPECT_EQ(ActionFile::completeName("/d/A"), "/d/A.Dzf");
}

namespace {
// A configuration file with both name fields of every valve filled.
QByteArray cfg(int size = 137 + 52 * 79 + 24 + 40)
{
    // Each valve takes 52 bytes, with a 24-byte Chinese name field at 113 + 52 i and a 24-byte
    // English one at 137 + 52 i; the default size ends 40 bytes after valve 80's English field.
    QByteArray d(size, '\0');
    for (int i = 0; i < 80; ++i) {
        const QByteArray en = "Valve " + QByteArray::number(i + 1);
        const QByteArray zh = QString::fromUtf8("气阀%1").arg(i + 1).toUtf8();
        // A field is filled only if all 24 of its bytes fit, which lets short files be built.
        if (113 + 52 * i + 24 <= size)
            d.replace(113 + 52 * i, int(zh.size()), zh);
        if (137 + 52 * i + 24 <= size)
            d.replace(137 + 52 * i, int(en.size()), en);
    }
    return d;
}
}

TEST(ValveNames, ReadsEitherLanguage)
{
    QByteArray d = cfg();
    // Valve 3's Chinese field holds 24 non-zero bytes: all 24 are the name.
    d.replace(113 + 52 * 2, 24, QByteArray(24, 'A'));
    // Valve 4's Chinese name in the machine tools' code page.
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    QByteArray gbName = gb(QString::fromUtf8("主梭剪刀"));
    gbName.append(QByteArray(24 - gbName.size(), '\0'));
    d.replace(113 + 52 * 3, 24, gbName);

    ValveNameList zh, en;
    QString error;
    // The second argument picks the English fields when true and the Chinese ones when false.
    ASSERT_TRUE(ValveNames::decode(d, false, zh, &error));
    ASSERT_TRUE(ValveNames::decode(d, true, en, &error));
    EXPECT_EQ(zh[0], QString::fromUtf8("气阀1"));
    EXPECT_EQ(zh[2], QString(24, 'A'));
    // The GB18030 bytes decode back to the Chinese text.
    EXPECT_EQ(zh[3], QString::fromUtf8("主梭剪刀"));
    EXPECT_EQ(zh[79], QString::fromUtf8("气阀80"));
    EXPECT_EQ(en[0], "Valve 1");
    EXPECT_EQ(en[79], "Valve 80");
}

TEST(ValveNames, AFileWithoutOneReadableNameIsRefused)
{
    // Noise of the right size (a picture, a binary renamed) and a file of
    // empty fields hold no names; a few garbled fields among names are kept.
    QByteArray noise(cfg().size(), '\0');
    quint32 seed = 12345;
    for (char& c : noise) {
        // A fixed-seed linear congruential generator gives the same noise on every run, and each
        // byte is the state's top eight bits.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    QByteArray mostlyNames = cfg();
    // The first ten English names become noise, while the other seventy stay readable.
    for (int i = 0; i < 10; ++i)
        mostlyNames.replace(137 + 52 * i, 24, noise.mid(137 + 52 * i, 24));
    struct Case {
        const char* what;
        QByteArray data;
        bool accepted;
    };
    for (const Case& c : {Case{"noise", noise, false}, Case{"empty fields", QByteArray(cfg().size(), '\0'), false},
                          Case{"mostly names", mostlyNames, true}}) {
        ValveNameList names;
        names[0] = "kept";
        QString error;
        // Both refused cases must leave the list untouched and give this exact reason.
        EXPECT_EQ(ValveNames::decode(c.data, true, names, &error, true), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(names[0], "kept") << c.what;
            EXPECT_EQ(error, "it holds no readable valve names") << c.what;
        }
    }
}

TEST(ValveNames, ShortFileKeepsTheNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ValveNameList names;
    names.fill("old");
    // Long enough for the Chinese fields but not the English ones.
    const QString path = dir.filePath("short.cfg");
    ASSERT_TRUE(writeAll(path, cfg(ValveNames::requiredSize(false))));
    QString error;
    // The English fields lie past the end of the file, so the read fails, names the file and keeps
    // the old names.
    EXPECT_FALSE(ValveNames::read(path, true, names, &error));
    EXPECT_TRUE(error.contains("short.cfg"));
    EXPECT_EQ(names[0], "old");
    EXPECT_TRUE(ValveNames::read(path, false, names, &error));
    EXPECT_EQ(names[0], QString::fromUtf8("气阀1"));
    // A missing file fails, as does a name that does not exist.
    EXPECT_FALSE(ValveNames::read(dir.filePath("missing.cfg"), false, names, &error));
    EXPECT_FALSE(ValveNames::read(path + "x", false, names, &error));
}

TEST(ValveTable, StatesAnglesAndTheTwentyRule)
{
    EXPECT_EQ(ValveTable::stateFromText("O"), 79);
    EXPECT_EQ(ValveTable::stateFromText("I"), 73);
    EXPECT_EQ(ValveTable::stateFromText(""), 255);
    EXPECT_EQ(ValveTable::stateText(255), "");
    EXPECT_EQ(ValveTable::stateText(73), "I");
    uint16_t angle = 1;
    EXPECT_TRUE(ValveTable::parseAngle("", angle));
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(ValveTable::parseAngle(QString::fromUtf8("∣&∣"), angle));
    // The text ∣&∣ stands for the stored angle 999, and angleText turns 999 back into it.
    EXPECT_EQ(angle, 999);
    EXPECT_EQ(ValveTable::angleText(999), QString::fromUtf8("∣&∣"));
    EXPECT_FALSE(ValveTable::parseAngle("12a", angle));

    ChainProgram p;
    p.machineParameters[23] = 200;
    p.machineParameters[24] = 144;
    // Parameter 23 stored as 200 is shown as 20, while parameter 24 is shown as stored.
    EXPECT_EQ(ValveTable::shownParameter(p, 23), 20);
    EXPECT_EQ(ValveTable::shownParameter(p, 24), 144);
    // There is one editor for each of the 29 machine parameters.
    EXPECT_EQ(ValveTable::parameterEditors().size(), 29u);
}

TEST(ValveTable, ApplyStoresRowsAndParametersOrNothing)
{
    ChainProgram p;
    ValveNameList names;
    names.fill("n");
    auto rows = ValveTable::rows(p, names);
    rows[0] = {"n", "O", "90"};
    rows[1] = {"n", "I", QString::fromUtf8("∣&∣")};
    rows[2] = {"n", "", ""};
    std::array<int, 29> params{};
    for (const auto& e : ValveTable::parameterEditors())
        params[size_t(e.index)] = ValveTable::shownParameter(p, e.index);
    params[23] = 20;
    params[0] = 400;   // clamped to the editor's 360
    QString error;
    ASSERT_TRUE(ValveTable::apply(p, rows, params, &error));
    // State O is stored as 79, and the angle text 90 is stored as 90.
    EXPECT_EQ(p.valveParameters[0].state, 79);
    EXPECT_EQ(p.valveParameters[0].angle, 90);
    EXPECT_EQ(p.valveParameters[1].angle, 999);
    EXPECT_EQ(p.valveParameters[2].state, 255);
    // An empty state and an empty angle store 255 and 0.
    EXPECT_EQ(p.valveParameters[2].angle, 0);
    EXPECT_EQ(p.machineParameters[23], 20);
    EXPECT_EQ(p.machineParameters[0], 360);

    const ChainProgram before = p;
    rows[0].angle = "5";
    rows[50].angle = "x";
    // Row 51 (index 50) has a bad angle, so nothing is stored, not even row 1's valid new angle,
    // and the error names the one-based row.
    EXPECT_FALSE(ValveTable::apply(p, rows, params, &error, true));
    EXPECT_TRUE(error.contains("51"));
    EXPECT_EQ(p, before);
}

TEST(ActionFile, AFullDiskKeepsTheOldModule)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.Dzf");
    ASSERT_TRUE(writeAll(path, QByteArray("previous")));
    QString error;
    bool ok = true;
    {
        // The limit lasts only for this block, so the check below reads the file without it.
        FileSizeLimit limit(16);
        ok = ActionFile::write(path, richProgram(0), 2, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    // The failed write left the earlier bytes in place.
    EXPECT_EQ(readAll(path), QByteArray("previous"));
}
