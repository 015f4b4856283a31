// socktool chain / action / valves, run end to end as a user would.
#include "sockchain/chain/ChainFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode stays -1 when the tool did not finish in time or ended by a signal. out keeps stdout as
// raw bytes; json() gives an empty object when stdout is not one JSON object.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Waits up to 60 s. On a timeout it returns the default ToolRun, with exit code -1 and empty
// output, so exit-code checks fail instead of hanging.
ToolRun socktool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(SOCKTOOL_PATH), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that cannot be opened reads as empty, so a missing output compares equal to an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here ends only this helper; the test that called it goes on, with the failure
// recorded.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Reads four bytes from off, low byte first. Each byte goes through uint8_t first, so bytes at
// 0x80 and above do not sign-extend. For example 90 1A 00 00 gives 0x1A90 = 6800.
uint32_t u32At(const QByteArray& d, int off)
{
    return uint32_t(uint8_t(d[off])) | (uint32_t(uint8_t(d[off + 1])) << 8) | (uint32_t(uint8_t(d[off + 2])) << 16)
        | (uint32_t(uint8_t(d[off + 3])) << 24);
}

QJsonObject step(int action, int size, int speed)
{
    return QJsonObject{{"partCode", 6}, {"action", action}, {"size", size}, {"speed", speed}};
}

// extra goes in first, so totalNeedles and steps from here replace any of the same keys in extra.
QByteArray programJson(const QJsonArray& steps, const QJsonObject& extra = {})
{
    QJsonObject o = extra;
    o.insert("totalNeedles", 144);
    o.insert("steps", steps);
    return QJsonDocument(o).toJson();
}

// Each test gets a new temporary folder, removed with the fixture.
struct SockToolChain : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(SockToolChain, LoadWritesTheFileSizesAndChecksums)
{
    struct Case {
        int steps;
        int length;
        uint32_t at32;
    };
    // No steps gives 6800 bytes. Three steps add 3 * 80 = 240, giving 7040, while the value at
    // offset 32 grows by 3 * 64 = 192, from 6800 to 6992.
    for (const Case c : {Case{0, 6800, 6800}, Case{3, 7040, 6992}}) {
        QJsonArray steps;
        for (int i = 0; i < c.steps; ++i)
            steps.append(step(1, 100, 199));   // bytes sum to 6 + 1 + 100 + 199 = 306
        const QString json = path(QString("p%1.json").arg(c.steps));
        const QString out = path(QString("p%1.Ca7").arg(c.steps));
        writeAll(json, programJson(steps));
        const ToolRun r = socktool({"chain", "load", json, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The tool reports the length it wrote as "bytes" in its JSON output, which must match the
        // file.
        EXPECT_EQ(r.json().value("bytes").toInt(), c.length);
        const QByteArray d = readAll(out);
        EXPECT_EQ(d.size(), c.length);
        EXPECT_EQ(u32At(d, 32), c.at32);
        // In the default format bytes 48 to 59 must equal this fixed sequence.
        EXPECT_EQ(d.mid(48, 12).toHex(), QByteArray("a3c1e47d0b952f6e000100a1"));
        for (int i = 0; i < c.steps; ++i) {
            // Step records start at 6800, 80 bytes each; bytes 78 and 79 of each record hold the
            // sum 306, low byte first.
            EXPECT_EQ(uint8_t(d[6800 + 80 * i + 78]), 0x32);   // 306 = 0x0132
            EXPECT_EQ(uint8_t(d[6800 + 80 * i + 79]), 0x01);
        }
    }
    // Save As and 7F leave the key out.
    const QString json = path("p3.json");
    ASSERT_EQ(socktool({"chain", "load", json, path("s.Ca7"), "--format", "ca7-saveas"}).exitCode, 0);
    EXPECT_EQ(readAll(path("s.Ca7")).mid(48, 12), QByteArray(12, '\0'));
    ASSERT_EQ(socktool({"chain", "load", json, path("s.Cat"), "--format", "7f"}).exitCode, 0);
    // 7F with three steps has the same 7040-byte length as CA7.
    EXPECT_EQ(readAll(path("s.Cat")).size(), 7040);
}

TEST_F(SockToolChain, DumpAndLoadRoundTripByteForByte)
{
    QJsonArray steps;
    QJsonObject s = step(3, 500, 60);
    QJsonArray yarn;
    // Fifteen yarn pairs; pair k is (10 + k, 64 + k) except the last, which is (0, 0). Pair 13 is
    // therefore (23, 77), checked below.
    for (int k = 0; k < 15; ++k)
        yarn.append(QJsonArray{k == 14 ? 0 : 10 + k, k < 14 ? 64 + k : 0});
    s.insert("yarnSlots", yarn);
    s.insert("switches", 0x93);
    // 2 | (5 << 2) = 22.
    s.insert("circulation", 2 | (5 << 2));
    steps.append(s);
    steps.append(step(40, 1, 1));
    QJsonArray sets;
    for (int i = 0; i < 20; ++i)
        sets.append(QString(64, QChar('0' + i % 10)));
    // Twenty needle sets of 64 digits, set i all of digit i % 10, and 29 machine parameters with
    // the last equal to 29.
    writeAll(path("in.json"), programJson(steps, {{"needleSelectionSets", sets}, {"machineParameters", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 0, 23, 24, 25, 26, 27, 28, 29}}}));
    ASSERT_EQ(socktool({"chain", "load", path("in.json"), path("a.Ca7")}).exitCode, 0);
    const ToolRun dump = socktool({"chain", "dump", path("a.Ca7")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    const QJsonObject j = dump.json();
    EXPECT_EQ(j.value("format").toString(), "ca7");
    EXPECT_EQ(j.value("stepCount").toInt(), 2);
    EXPECT_EQ(j.value("steps").toArray().at(0).toObject().value("size").toInt(), 500);
    EXPECT_EQ(j.value("steps").toArray().at(0).toObject().value("yarnSlots").toArray().at(13).toArray(),
              (QJsonArray{23, 77}));
    // The dump lists all 40 actions of 27 operations each and all 80 valve parameters, not only
    // those the input set.
    EXPECT_EQ(j.value("actions").toArray().size(), 40);
    EXPECT_EQ(j.value("actions").toArray().at(0).toObject().value("operations").toArray().size(), 27);
    EXPECT_EQ(j.value("valveParameters").toArray().size(), 80);
    EXPECT_EQ(j.value("machineParameters").toArray().at(28).toInt(), 29);
    EXPECT_EQ(j.value("needleSelectionSets").toArray().at(3).toString(), QString(64, '3'));
    EXPECT_EQ(j.value("densityTables").toObject().value("edgeDensity").toArray().size(), 20);

    // The dump is loaded back as it was printed and must rebuild a.Ca7 byte for byte, so dump must
    // print every field load writes.
    writeAll(path("dump.json"), dump.out);
    ASSERT_EQ(socktool({"chain", "load", path("dump.json"), path("b.Ca7")}).exitCode, 0);
    EXPECT_EQ(readAll(path("b.Ca7")), readAll(path("a.Ca7")));

    // A .Cat name is read as 7F by default, clearing E.G.
    ASSERT_EQ(socktool({"chain", "load", path("dump.json"), path("c.Cat"), "--format", "7f"}).exitCode, 0);
    const QJsonObject cat = socktool({"chain", "dump", path("c.Cat")}).json();
    EXPECT_EQ(cat.value("format").toString(), "7f");
    // 0x93 comes back as 0x83: only bit 0x10 is cleared.
    EXPECT_EQ(cat.value("steps").toArray().at(0).toObject().value("switches").toInt(), 0x83);
}

TEST_F(SockToolChain, ValidationRefusesWithTheMessage)
{
    QJsonArray steps;
    // Six steps; the third has action 41 and the fifth speed 0.
    for (int i = 0; i < 6; ++i)
        steps.append(step(i == 2 ? 41 : 1, 5, i == 4 ? 0 : 5));
    writeAll(path("bad.json"), programJson(steps));
    const ToolRun r = socktool({"chain", "load", path("bad.json"), path("bad.Ca7")});
    // A program that parses but fails validation exits 1, not the 2 used for unreadable input.
    EXPECT_EQ(r.exitCode, 1);
    // The step index is printed from 1, so array entry 2 is reported as NO.3.
    EXPECT_TRUE(r.err.contains("NO.3 step Action is invalid,Please check!")) << r.err.toStdString();
    // Nothing is written when validation fails.
    EXPECT_FALSE(QFileInfo::exists(path("bad.Ca7")));
}

TEST_F(SockToolChain, ResampleAsTheEditorDoes)
{
    QJsonArray sets;
    for (int i = 0; i < 20; ++i)
        sets.append(QString("e0") + QString(62, '0'));   // three selected needles
    QJsonObject s = step(1, 5, 5);
    QJsonArray yarn;
    for (int k = 0; k < 15; ++k)
        yarn.append(QJsonArray{k == 0 ? 9 : 0, k == 0 ? 64 : 0});
    s.insert("yarnSlots", yarn);
    writeAll(path("r.json"), programJson({s}, {{"needleSelectionSets", sets}}));
    ASSERT_EQ(socktool({"chain", "load", path("r.json"), path("r.Ca7")}).exitCode, 0);

    // Resampled from 144 to 200 needles. With --scale-counts the yarn count 9 becomes 9 * 200 /
    // 144 = 12.5, stored as 12; without it the 9 stays.
    ASSERT_EQ(socktool({"chain", "resample", path("r.Ca7"), path("yes.Ca7"), "--needles", "200", "--scale-counts"}).exitCode, 0);
    ASSERT_EQ(socktool({"chain", "resample", path("r.Ca7"), path("no.Ca7"), "--needles", "200"}).exitCode, 0);
    const QJsonObject yes = socktool({"chain", "dump", path("yes.Ca7")}).json();
    const QJsonObject no = socktool({"chain", "dump", path("no.Ca7")}).json();
    EXPECT_EQ(yes.value("totalNeedles").toInt(), 200);
    EXPECT_EQ(yes.value("steps").toArray().at(0).toObject().value("yarnSlots").toArray().at(0).toArray(),
              (QJsonArray{12, 64}));   // 12.5 rounds to even
    EXPECT_EQ(no.value("steps").toArray().at(0).toObject().value("yarnSlots").toArray().at(0).toArray(),
              (QJsonArray{9, 64}));
    // Set 6 keeps the odd run: five needles; the other sets get four.
    EXPECT_TRUE(no.value("needleSelectionSets").toArray().at(5).toString().startsWith("f8"));
    EXPECT_TRUE(no.value("needleSelectionSets").toArray().at(0).toString().startsWith("f0"));

    // 1001 needles and a missing --needles are both refused with exit 2, and neither creates
    // x.Ca7.
    EXPECT_EQ(socktool({"chain", "resample", path("r.Ca7"), path("x.Ca7"), "--needles", "1001"}).exitCode, 2);
    EXPECT_EQ(socktool({"chain", "resample", path("r.Ca7"), path("x.Ca7")}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(path("x.Ca7")));
}

TEST_F(SockToolChain, ActionExportAndImport)
{
    QJsonArray actions;
    for (int a = 0; a < 40; ++a) {
        QJsonArray ops;
        for (int k = 0; k < 27; ++k)
            ops.append(QJsonArray{a == 6 && k < 3 ? 10 + k : 0, 1, a == 6 ? 90 * k : 0});
        actions.append(QJsonObject{{"count", a == 6 ? 3 : 0}, {"operations", ops},
                                   {"feederJacWords", QJsonArray{1, 2, 3, 4, 5, 6}}});
    }
    writeAll(path("a.json"), programJson({step(7, 1, 1)}, {{"actions", actions}}));
    ASSERT_EQ(socktool({"chain", "load", path("a.json"), path("a.Ca7")}).exitCode, 0);
    // Action numbers are given from 1: "7" is array entry 6, as the import check below shows. The
    // exported file is 122 bytes.
    const ToolRun ex = socktool({"action", "export", path("a.Ca7"), "7", path("seven.Dzf")});
    ASSERT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    EXPECT_EQ(readAll(path("seven.Dzf")).size(), 122);
    // Importing into action 12 writes a new file b.Ca7. Entry 11 must equal entry 6 in full, count
    // included.
    const ToolRun im = socktool({"action", "import", path("a.Ca7"), "12", path("seven.Dzf"), path("b.Ca7")});
    ASSERT_EQ(im.exitCode, 0) << im.err.toStdString();
    const QJsonArray got = socktool({"chain", "dump", path("b.Ca7")}).json().value("actions").toArray();
    EXPECT_EQ(got.at(11), got.at(6));
    EXPECT_EQ(got.at(11).toObject().value("count").toInt(), 3);

    // A 100-byte action file is shorter than the 122 an export writes. It is refused, the message
    // names the file, and no output is made.
    writeAll(path("short.Dzf"), QByteArray(100, '\0'));
    const ToolRun bad = socktool({"action", "import", path("a.Ca7"), "12", path("short.Dzf"), path("c.Ca7")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("short.Dzf"));
    EXPECT_FALSE(QFileInfo::exists(path("c.Ca7")));
    // 41 is past the 40 actions a program holds.
    EXPECT_EQ(socktool({"action", "export", path("a.Ca7"), "41", path("x.Dzf")}).exitCode, 2);
}

TEST_F(SockToolChain, ImportsAnEncipheredOlderFile)
{
    // A one-step older file (header, tables, a 64-byte record at 6960), enciphered.
    QByteArray plain(6960 + 64, '\0');
    plain[4] = 1;
    plain[8] = 1;
    plain[10] = char(144);
    plain[6960 + 0] = 13;   // toe upper picker part, rotation 0
    plain[6960 + 1] = 2;
    plain[6960 + 2] = 9;
    plain[6960 + 4] = 9;
    const QByteArray enc = ChainFile::encipher(plain, ChainFileSettings::defaultKey());
    // The test checks that the enciphered bytes are recognised as such before the tool is run on
    // them.
    ASSERT_TRUE(ChainFile::isEnciphered(enc));
    writeAll(path("OLD.Cat"), enc);
    const ToolRun r = socktool({"chain", "dump", path("OLD.Cat"), "--format", "old"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject s = r.json().value("steps").toArray().at(0).toObject();
    EXPECT_EQ(s.value("partCode").toInt(), 13);
    EXPECT_EQ(s.value("yarnSlots").toArray().at(7).toArray(), (QJsonArray{0, 72}));
    // Dumping reads the file only; its bytes are unchanged.
    EXPECT_EQ(readAll(path("OLD.Cat")), enc);
    // With another key the file is nonsense and says so.
    EXPECT_EQ(socktool({"chain", "dump", path("OLD.Cat"), "--format", "old", "--key", "0011223344556677"}).exitCode, 2);
    // Saving it as CA7 from the dump works.
    writeAll(path("old.json"), r.out);
    // The upper-case .CA7 name is taken as a CA7 target.
    EXPECT_EQ(socktool({"chain", "load", path("old.json"), path("OLD.CA7")}).exitCode, 0);
}

TEST_F(SockToolChain, ValveNames)
{
    // Eighty 52-byte records. Chinese names start at 113 + 52 * i and English names 24 bytes
    // later, at 137 + 52 * i. The buffer ends 24 bytes after the last English start, 4269 bytes in
    // all. Zero bytes end each name.
    QByteArray cfg(137 + 52 * 79 + 24, '\0');
    for (int i = 0; i < 80; ++i) {
        const QByteArray zh = QString::fromUtf8("阀%1").arg(i + 1).toUtf8();
        const QByteArray en = "V" + QByteArray::number(i + 1);
        cfg.replace(113 + 52 * i, int(zh.size()), zh);
        cfg.replace(137 + 52 * i, int(en.size()), en);
    }
    writeAll(path("temp7.CFG"), cfg);
    const ToolRun zh = socktool({"valves", path("temp7.CFG")});
    ASSERT_EQ(zh.exitCode, 0) << zh.err.toStdString();
    const QJsonArray names = zh.json().value("names").toArray();
    ASSERT_EQ(names.size(), 80);
    EXPECT_EQ(names.at(0).toString(), QString::fromUtf8("阀1"));
    const ToolRun en = socktool({"valves", path("temp7.CFG"), "--english"});
    EXPECT_EQ(en.json().value("names").toArray().at(79).toString(), "V80");

    // A 200-byte config, far shorter than the 80 records need, is refused with nothing on stdout.
    writeAll(path("short.cfg"), cfg.left(200));
    const ToolRun bad = socktool({"valves", path("short.cfg")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST_F(SockToolChain, BadInputIsAnErrorNotACrash)
{
    writeAll(path("empty.Ca7"), QByteArray());
    writeAll(path("garbage.Cat"), QByteArray(9000, char(0xFF)));
    writeAll(path("notjson.json"), "{steps: [");
    // Action 300 parses as JSON but lies outside the action field.
    writeAll(path("range.json"), programJson({QJsonObject{{"action", 300}}}));
    struct Case {
        QStringList args;
        int exit;
    };
    const Case cases[] = {
        {{"chain", "dump", path("empty.Ca7")}, 2},
        {{"chain", "dump", path("garbage.Cat")}, 2},
        {{"chain", "dump", path("garbage.Cat"), "--format", "6f"}, 2},
        {{"chain", "dump", path("missing.Ca7")}, 2},
        {{"chain", "dump", path("empty.Ca7"), "--format", "zz"}, 2},
        {{"chain", "load", path("notjson.json"), path("o.Ca7")}, 2},
        {{"chain", "load", path("range.json"), path("o.Ca7")}, 2},
        {{"chain", "load", path("notjson.json")}, 2},
        {{"chain", "frobnicate"}, 2},
        {{"action", "export", path("garbage.Cat"), "1", path("o.Dzf")}, 2},
        {{"valves"}, 2},
    };
    // Every case must exit 2 with a message on stderr; an exit of -1 would mean a crash or a hang.
    for (const Case& c : cases) {
        const ToolRun r = socktool(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(' ').toStdString();
    }
    // No failing command leaves an output file behind.
    EXPECT_FALSE(QFileInfo::exists(path("o.Ca7")));
    EXPECT_FALSE(QFileInfo::exists(path("o.Dzf")));
}

// The chain groups start no GUI application: a platform that does not exist
// would abort one before the command ran.
TEST_F(SockToolChain, RunsWithoutAWindowSystem)
{
    // A config of full length with only the first English name set.
    QByteArray cfg(137 + 52 * 79 + 24, '\0');
    cfg.replace(137, 2, "V1");
    writeAll(path("temp7.CFG"), cfg);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform name that does not exist, and no DISPLAY, so any GUI application object would
    // fail to start.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SOCKTOOL_PATH), {QStringLiteral("valves"), path("temp7.CFG"), QStringLiteral("--english")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("names").toArray().at(0).toString(),
              "V1");
}

// The pattern commands are a program of their own beside socktool; a copy of
// socktool without it says so instead of failing silently.
TEST_F(SockToolChain, APatternCommandWithoutItsProgramSaysWhatIsMissing)
{
    // socktool copied alone into a folder that holds nothing else. The pattern command must exit
    // 2, name socktool-pattern on stderr and print nothing on stdout.
    const QString lone = path("lone/socktool");
    ASSERT_TRUE(QDir().mkpath(path("lone")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SOCKTOOL_PATH), lone));
    QProcess p;
    p.start(lone, {QStringLiteral("pattern"), QStringLiteral("dump"), path("x.cdf")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QLatin1String("cannot start the pattern commands")) && err.contains(QLatin1String("socktool-pattern")))
        << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}

namespace {
// Runs socktool with its output going to `outFile`; nullopt when it had not
// ended after 20 s (it was waiting for something that never comes).
std::optional<ToolRun> socktoolInto(const QStringList& args, const QString& outFile)
{
    // Stdout goes to outFile, so out stays empty. /dev/full makes every write fail; /dev/null
    // throws the output away.
    QProcess p;
    p.setStandardOutputFile(outFile);
    p.start(QStringLiteral(SOCKTOOL_PATH), args);
    // The process is killed and reaped before returning nullopt, so a hung tool does not outlive
    // the test.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    ToolRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
}

// Output that cannot be written is a failure with the reason, as for pattern dump.
TEST_F(SockToolChain, DumpsThatCannotBeWrittenExitTwo)
{
    const QString chain = path("a.Ca7");
    writeAll(path("a.json"), programJson(QJsonArray{step(3, 500, 60)}));
    ASSERT_EQ(socktool({"chain", "load", path("a.json"), chain}).exitCode, 0);
    QByteArray cfg(137 + 52 * 79 + 24, '\0');
    cfg.replace(137, 2, "V1");
    writeAll(path("temp7.CFG"), cfg);
    // The pattern file is made here so the pattern dump below has something to print.
    ASSERT_EQ(socktool({"pattern", "new", "--width", "4", "--height", "2", path("p.cdf")}).exitCode, 0);
    for (const QStringList& args : {QStringList{"chain", "dump", chain}, QStringList{"valves", path("temp7.CFG")},
                                    QStringList{"pattern", "dump", path("p.cdf")}}) {
        // Each command has output to print, so the failed write is what must turn into exit 2 with
        // a reason.
        const auto r = socktoolInto(args, QStringLiteral("/dev/full"));
        ASSERT_TRUE(r) << args.join(' ').toStdString();
        EXPECT_EQ(r->exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r->err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
    const auto r = socktoolInto({"chain", "dump", chain}, QStringLiteral("/dev/full"));
    ASSERT_TRUE(r);
    // The chain dump's message begins with this exact text.
    EXPECT_TRUE(r->err.startsWith(QStringLiteral("Cannot write the dump of "))) << r->err.toStdString();
}

// Only a chain program replaces a chain file: "{}" or a pattern's JSON is refused.
TEST_F(SockToolChain, LoadRefusesJsonThatIsNotAChainProgram)
{
    const QString out = path("keep.Ca7");
    writeAll(out, "old bytes");
    writeAll(path("empty.json"), "{}");
    // A pattern's JSON, an empty object, totalNeedles alone, and steps given as an object instead
    // of an array.
    writeAll(path("pattern.json"), R"({"width": 4, "height": 1, "machineType": 7, "stitchPlane": ["000000000000"]})");
    writeAll(path("needles.json"), R"({"totalNeedles": 144})");
    writeAll(path("typed.json"), R"({"totalNeedles": 144, "steps": {}})");
    for (const char* name : {"empty.json", "pattern.json", "needles.json", "typed.json"}) {
        const ToolRun r = socktool({"chain", "load", path(name), out});
        // Each one is refused with exit 2 and the target keeps "old bytes", so nothing is written
        // before the input is judged.
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("is not a chain program in JSON"))) << r.err.toStdString();
        EXPECT_EQ(readAll(out), QByteArray("old bytes")) << name;
    }
}

// A named pipe where a file is expected is refused at once (no writer ever comes).
TEST_F(SockToolChain, PipesAreRefusedWithoutWaiting)
{
    // FIFOs that no process writes to: opening one for reading would wait forever. socktoolInto's
    // 20 s limit turns such a wait into nullopt.
    for (const char* name : {"p.Ca7", "p.CFG", "p.cdf", "p.Dzf"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
    writeAll(path("a.json"), programJson(QJsonArray{step(3, 500, 60)}));
    // A real a.Ca7 is needed so the import reaches its .Dzf argument, which is the pipe.
    ASSERT_EQ(socktool({"chain", "load", path("a.json"), path("a.Ca7")}).exitCode, 0);
    const QStringList commands[] = {
        {"chain", "dump", path("p.Ca7")},
        {"valves", path("p.CFG")},
        {"pattern", "dump", path("p.cdf")},
        {"action", "import", path("a.Ca7"), "1", path("p.Dzf"), path("b.Ca7")},
    };
    for (const QStringList& args : commands) {
        const auto r = socktoolInto(args, QStringLiteral("/dev/null"));
        ASSERT_TRUE(r) << "waited on a pipe: " << args.join(' ').toStdString();
        EXPECT_EQ(r->exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r->err.contains(QStringLiteral("not a regular file"))) << r->err.toStdString();
    }
}

// Names that are not UTF-8 are used with their own bytes, and a name holding
// "%1" is shown as it is.
TEST_F(SockToolChain, FileNamesAreTakenByteForByte)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    writeAll(path("a.json"), programJson(QJsonArray{step(3, 500, 60)}));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The path after the script becomes $0, held in t. printf turns the octal escapes into bytes
    // 0xFF and 0xFE, which are not valid UTF-8. set -e stops at the first failure, so exit 0 means
    // all three commands succeeded.
    p.start(QStringLiteral("/bin/sh"),
            {"-c",
             "set -e; t=\"$0\"; "
             "\"$t\" pattern new --width 4 --height 2 \"$(printf 'new\\377.cdf')\" >/dev/null; "
             "\"$t\" chain load a.json \"$(printf '\\377\\376.Ca7')\" >/dev/null; "
             "\"$t\" chain dump \"$(printf '\\377\\376.Ca7')\" >/dev/null",
             QStringLiteral(SOCKTOOL_PATH)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    struct stat st {};
    // The files are looked up by their raw bytes, so success means the tool wrote exactly the
    // names it was given.
    EXPECT_EQ(::stat((folder + "/new\xff.cdf").constData(), &st), 0);
    EXPECT_EQ(::stat((folder + "/\xff\xfe.Ca7").constData(), &st), 0);
    // Qt cannot remove these names with the folder.
    ::unlink((folder + "/new\xff.cdf").constData());
    ::unlink((folder + "/\xff\xfe.Ca7").constData());

    // 17 << 20 = 17825792 bytes, above the 16 MB limit. The message must show the path with its
    // "%1" as written.
    writeAll(path("big%1.json"), QByteArray(17 << 20, ' '));
    const ToolRun r = socktool({"chain", "load", path("big%1.json"), path("o.Ca7")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(path("big%1.json") + " is larger than any chain program in JSON (16 MB)")) << r.err.toStdString();
}
