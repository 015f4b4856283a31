// Chain files: byte layout of the writers, round trips, the imports of the
// older layouts with their conversions, deciphering, and bad input.
#include "tests/FileSizeLimit.h"
#include "sockchain/chain/ChainFile.h"
#include "ChainFixtures.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chainfixtures;

namespace {
// Reads a little-endian 16-bit word at a byte offset.
uint16_t u16At(const QByteArray& d, int off)
{
    return uint16_t(uint8_t(d[off]) | (uint8_t(d[off + 1]) << 8));
}
// Reads a little-endian 32-bit value as two 16-bit words, low word first.
uint32_t u32At(const QByteArray& d, int off)
{
    return uint32_t(u16At(d, off)) | (uint32_t(u16At(d, off + 2)) << 16);
}
}

TEST(ChainFileWrite, LengthAndRecordOffsetFollowTheStepCount)
{
    struct Case {
        int steps;
        int length;
        uint32_t at32;
    };
    // The length is 6800 plus 80 per step: 7040 for 3 steps and 22800 for 200. The value at 32 is
    // 6800 plus 64 per step: 6992 and 19600. With 0 steps both are 6800.
    for (const Case c : {Case{0, 6800, 6800}, Case{3, 7040, 6992}, Case{200, 22800, 19600}}) {
        ChainProgram p = richProgram(c.steps);
        for (ChainWriteKind kind : {ChainWriteKind::Ca7Save, ChainWriteKind::Ca7SaveAs, ChainWriteKind::Cat7F}) {
            const QByteArray d = ChainFile::encode(p, kind);
            EXPECT_EQ(d.size(), c.length) << c.steps;
            EXPECT_EQ(u32At(d, 32), c.at32) << c.steps;
            // Offset 8 holds the step count and offset 10 the needle count (the bad-input test
            // writes 1001 there).
            EXPECT_EQ(u16At(d, 8), c.steps);
            EXPECT_EQ(u16At(d, 10), 168);
            EXPECT_EQ(u32At(d, 4), 256u);
            // These fixed values are the table starts the other tests read. 6800 is the step
            // records, 256 the actions, 5136 the four-byte records, 5648 the parameters and 6160
            // the selection sets.
            EXPECT_EQ(u32At(d, 12), 6800u);
            EXPECT_EQ(u32At(d, 16), 256u);
            EXPECT_EQ(u32At(d, 20), 5136u);
            EXPECT_EQ(u32At(d, 24), 5648u);
            EXPECT_EQ(u32At(d, 28), 6160u);
        }
    }
}

TEST(ChainFileWrite, OnlySaveStampsTheKeyAndStartBytes)
{
    const ChainProgram p = richProgram(1);
    const QByteArray save = ChainFile::encode(p, ChainWriteKind::Ca7Save);
    EXPECT_EQ(save.mid(48, 12).toHex(), QByteArray("a3c1e47d0b952f6e000100a1"));
    EXPECT_EQ(ChainFile::encode(p, ChainWriteKind::Ca7SaveAs).mid(48, 12), QByteArray(12, '\0'));
    EXPECT_EQ(ChainFile::encode(p, ChainWriteKind::Cat7F).mid(48, 12), QByteArray(12, '\0'));

    // The stamped key is the setting, not a constant.
    ChainFileSettings other;
    ASSERT_TRUE(ChainFileSettings::parseKey("0011223344556677", other.key));
    // With another key setting, the stamped bytes follow that key.
    EXPECT_EQ(ChainFile::encode(p, ChainWriteKind::Ca7Save, other).mid(48, 8).toHex(), QByteArray("0011223344556677"));
}

TEST(ChainFileWrite, KeySettingComesFromTheProfileWithTheDefault)
{
    ProfileFile profile;
    // A profile without a key gives the default. A valid ChainFileKey replaces it, and an
    // unparsable one falls back to the default.
    EXPECT_EQ(ChainFileSettings::keyToHex(ChainFileSettings::fromProfile(profile).key), "A3C1E47D0B952F6E");
    profile.loadFromText("[ChainFile]\nChainFileKey=0102030405060708\n");
    EXPECT_EQ(ChainFileSettings::keyToHex(ChainFileSettings::fromProfile(profile).key), "0102030405060708");
    profile.loadFromText("[ChainFile]\nChainFileKey=nonsense\n");
    EXPECT_EQ(ChainFileSettings::keyToHex(ChainFileSettings::fromProfile(profile).key), "A3C1E47D0B952F6E");

    // Sixteen characters that are not all hexadecimal digits are no key,
    // even where a number parser would read a pair as one.
    for (const char* bad : {"+3C1E47D0B952F6E", "A3C1E47D0B952F 6", "A3C1E47D0B952F-6", "A3C1E47D0B952F6G",
                            "A3C1E47D0B952F\u00E9E", "A3C1E47D0B952F6"}) {
        // The bad strings are a sign, an inner space, a minus, a letter past F, a non-ASCII
        // letter, and only 15 digits. A failed parse leaves the output key untouched.
        std::array<uint8_t, 8> key = ChainFileSettings::defaultKey();
        EXPECT_FALSE(ChainFileSettings::parseKey(QString::fromUtf8(bad), key)) << bad;
        EXPECT_EQ(key, ChainFileSettings::defaultKey()) << bad;
    }
    std::array<uint8_t, 8> key{};
    // Surrounding spaces are ignored, and lower-case digits are accepted.
    EXPECT_TRUE(ChainFileSettings::parseKey(" a3c1e47d0b952f6e ", key));
    EXPECT_EQ(key, ChainFileSettings::defaultKey());
}

TEST(ChainFileWrite, StepRecordLayoutAndChecksum)
{
    ChainProgram p;
    p.StepCount = 1;
    ChainStep& s = p.steps[0];
    s.setAction(1);
    s.setSize(100);
    // The checksum is the 16-bit sum of record bytes 0 to 77, stored little-endian at 78. Here 300
    // = 0x012C, giving 0x2C then 0x01.
    s.setSpeed(199);   // bytes sum to 1 + 100 + 199 = 300
    QByteArray d = ChainFile::encode(p, ChainWriteKind::Ca7SaveAs);
    EXPECT_EQ(uint8_t(d[6800 + 78]), 0x2C);
    EXPECT_EQ(uint8_t(d[6800 + 79]), 0x01);

    // Where each field of a step lands.
    p = richProgram(1);
    d = ChainFile::encode(p, ChainWriteKind::Ca7SaveAs);
    const QByteArray r = d.mid(6800, 80);
    const ChainStep& st = p.steps[0];
    // Step bytes 0–13 sit at 0–13, bytes 14–22 at 46–54 and bytes 23–25 at 59–61. Slot pairs fill
    // the space between, in the mixed order checked below.
    EXPECT_EQ(r.left(14), QByteArray(reinterpret_cast<const char*>(st.bytes.data()), 14));
    EXPECT_EQ(r.mid(46, 9), QByteArray(reinterpret_cast<const char*>(st.bytes.data()) + 14, 9));
    EXPECT_EQ(r.mid(59, 3), QByteArray(reinterpret_cast<const char*>(st.bytes.data()) + 23, 3));
    auto slotAt = [&](int off) { return std::pair<int, int>(uint8_t(r[off]), uint8_t(r[off + 1])); };
    auto yarn = [&](int k) { return std::pair<int, int>(p.yarnSlots[0][size_t(k)].low, p.yarnSlots[0][size_t(k)].high); };
    auto main = [&](int k) { return std::pair<int, int>(p.mainSlots[0][size_t(k)].low, p.mainSlots[0][size_t(k)].high); };
    EXPECT_EQ(slotAt(14), main(0));
    EXPECT_EQ(slotAt(28), main(7));
    EXPECT_EQ(slotAt(30), yarn(0));
    EXPECT_EQ(slotAt(38), yarn(4));
    EXPECT_EQ(slotAt(40), main(9));
    EXPECT_EQ(slotAt(44), main(11));
    EXPECT_EQ(slotAt(55), yarn(7));
    EXPECT_EQ(slotAt(57), yarn(8));
    EXPECT_EQ(slotAt(62), main(8));
    EXPECT_EQ(slotAt(64), yarn(5));
    EXPECT_EQ(slotAt(66), yarn(6));
    EXPECT_EQ(slotAt(68), yarn(9));
    EXPECT_EQ(slotAt(76), yarn(13));
    unsigned sum = 0;
    for (int i = 0; i < 78; ++i)
        sum += uint8_t(r[i]);
    EXPECT_EQ(u16At(r, 78), uint16_t(sum));
}

TEST(ChainFileWrite, TablesLandAtTheirOffsets)
{
    const ChainProgram p = richProgram(0);
    const QByteArray d = ChainFile::encode(p, ChainWriteKind::Ca7SaveAs);
    // Circulation rows are 6 bytes from 102, with end at +2. Row 19 ends at 222, where a zero gap
    // runs to 256.
    EXPECT_EQ(u16At(d, 102 + 6 * 19 + 2), p.circulation[19].end);
    // Actions are 122-byte blocks from 256. Action 40 starts at 256 + 122 × 39 = 5014, and the
    // blocks end at 5136. Within a block, operation k has its valve at +2 + 4k and its angle at +4
    // + 4k, and the feeder words start at +110.
    const int action40 = 256 + 122 * 39;
    EXPECT_EQ(u16At(d, action40), p.actions[39].count);
    EXPECT_EQ(uint8_t(d[action40 + 2 + 4 * 26]), p.actions[39].operations[26].valve);
    EXPECT_EQ(u16At(d, action40 + 4 + 4 * 26), p.actions[39].operations[26].angle);
    EXPECT_EQ(u16At(d, action40 + 110 + 10), p.actions[39].feederJacWords.words[5]);
    // Four-byte records start at 5136. Record 79 ends at 5456, and a 192-byte zero gap follows up
    // to 5648.
    EXPECT_EQ(uint8_t(d[5136 + 4 * 79 + 1]), 'I');
    // Parameters are not packed one per word: 5666 stays zero, and parameter 9 lands at 5668.
    EXPECT_EQ(u16At(d, 5648 + 16), 1008);   // parameter 8
    EXPECT_EQ(u16At(d, 5666), 0);
    EXPECT_EQ(u16At(d, 5668), 1009);        // parameter 9
    EXPECT_EQ(u16At(d, 5668 + 22), 1020);   // parameter 20
    EXPECT_EQ(u16At(d, 5692), 1023);        // parameter 23
    EXPECT_EQ(u16At(d, 5692 + 10), 1028);
    EXPECT_EQ(uint8_t(d[5904 + 19]), 20);
    EXPECT_EQ(uint8_t(d[5936]), 31);
    EXPECT_EQ(uint8_t(d[5968]), 61);
    // 32-byte sets start at 6160, and set 19 ends at 6800. The zero gaps are 36–47, 60–101,
    // 222–255, 5456–5647, 5704–5903 and 5988–6159.
    EXPECT_EQ(d.mid(6160 + 32 * 19, 32), QByteArray(reinterpret_cast<const char*>(p.selectionSets[19].bytes.data()), 32));
    // Gaps stay zero.
    for (auto [from, len] : {std::pair{36, 12}, {60, 42}, {222, 34}, {5456, 192}, {5704, 200}, {5988, 172}})
        EXPECT_EQ(d.mid(from, len), QByteArray(len, '\0')) << from;

    const QByteArray cat = ChainFile::encode(p, ChainWriteKind::Cat7F);
    EXPECT_EQ(cat.mid(5904, 84), QByteArray(84, '\0'));
}

TEST(ChainFileRead, Ca7RoundTripKeepsEverything)
{
    ChainProgram p = richProgram(5);
    p.CurrentAction = -1;
    p.SavedFlag = true;
    for (ChainWriteKind kind : {ChainWriteKind::Ca7Save, ChainWriteKind::Ca7SaveAs}) {
        ChainProgram q;
        QString error;
        // Both Ca7 layouts read back to an equal program, including CurrentAction -1 and SavedFlag
        // true.
        ASSERT_TRUE(ChainFile::decode(ChainFile::encode(p, kind), ChainFormat::Ca7, false, q, &error)) << error.toStdString();
        EXPECT_EQ(q, p);
    }
}

TEST(ChainFileRead, SevenFDropsDensitiesAndPickerSlotsAndCatNameClearsEG)
{
    const ChainProgram p = richProgram(2);
    ChainProgram q;
    // With true as third argument, decode clears the EG switch, while the Ca7 read with false
    // keeps all eight. Cat7F also drops the densities and yarn slots 9–13, and keeps yarn slots
    // 0–8 and every main slot.
    ASSERT_TRUE(ChainFile::decode(ChainFile::encode(p, ChainWriteKind::Cat7F), ChainFormat::Cat7F, true, q));
    EXPECT_EQ(q.densityTables, DensityTables());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(q.steps[size_t(i)].switches(), 0xFF & ~StepSwitch::EG);
        for (int k = 9; k < 14; ++k)
            EXPECT_EQ(q.yarnSlots[size_t(i)][size_t(k)], YarnSlot()) << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(q.yarnSlots[size_t(i)][size_t(k)], p.yarnSlots[size_t(i)][size_t(k)]) << k;
        EXPECT_EQ(q.mainSlots[size_t(i)], p.mainSlots[size_t(i)]);
    }
    // A .Ca7 name keeps E.G.
    ChainProgram r;
    ASSERT_TRUE(ChainFile::decode(ChainFile::encode(p, ChainWriteKind::Ca7SaveAs), ChainFormat::Ca7, false, r));
    EXPECT_EQ(r.steps[0].switches(), 0xFF);
}

namespace {
// Every chain byte is 0x33 unless set, so copied and cleared bytes show up. Slot k gets low byte k
// + 1, so the tests can see where each old slot lands.
std::vector<OldStep> oldSteps()
{
    // (rotation, part code) pairs covering the picker rule.
    const std::pair<int, int> cases[] = {{0, 13}, {1, 5}, {2, 5}, {0, 9}, {0, 3}, {0, 8}, {0, 14}};
    std::vector<OldStep> out;
    for (auto [rotation, part] : cases) {
        OldStep s;
        s.chainBytes.fill(0x33);
        s.chainBytes[0] = uint8_t(part);
        s.chainBytes[1] = 4;
        s.chainBytes[7] = uint8_t(rotation);
        s.chainBytes[14] = 0xFF;
        for (int k = 0; k < 16; ++k)
            s.slotBytes[size_t(k)] = SlotBytes{uint8_t(k + 1), uint8_t(64)};
        out.push_back(s);
    }
    return out;
}

// Expected result of importing oldSteps(), shared by the plain, the 0-and-7 and the enciphered
// imports.
void expectOldConversions(const ChainProgram& q)
{
    EXPECT_EQ(q.StepCount, 7);
    EXPECT_EQ(q.TotalNeedles, 144);
    EXPECT_EQ(q.circulation[0].begin, 3);
    const ValveAction& a = q.actions[0];
    EXPECT_EQ(a.count, 3);   // low byte only
    EXPECT_EQ(a.operations[1], (ValveOperation{13, 0, 999}));
    EXPECT_EQ(a.feederJacWords.words[3], 4 + 256 * 6);   // high byte from word 5's low byte
    EXPECT_EQ(a.feederJacWords.words[5], 6 + 256 * 8);
    EXPECT_EQ(q.valveParameters[2], (ValveParameter{5, 'O', 270}));
    const int expected[29] = {100, 101, 102, 103, 104, 0, 0, 105, 106, 200, 201, 202, 0, 203, 0,
                              204, 205, 206, 0, 207, 0, 0, 0, 300, 301, 302, 303, 304, 305};
    for (int m = 0; m < 29; ++m)
        EXPECT_EQ(q.machineParameters[m], expected[m]) << "parameter " << m;
    EXPECT_EQ(q.densityTables, DensityTables());
    EXPECT_EQ(q.selectionSets[0].bytes[0], 0xA5);

    // pickers[i] is the high byte expected in yarn slots 7 and 8 for cases[i] of oldSteps.
    const uint8_t pickers[] = {72, 64, 128, 136, 8, 72, 136};
    for (int i = 0; i < 7; ++i) {
        const ChainStep& s = q.steps[size_t(i)];
        EXPECT_EQ(s.switches(), 0xFF & ~StepSwitch::EG);
        // Bytes 13 and 22 keep the fill value, while bytes 23 and 25 are cleared.
        EXPECT_EQ(s.byte(13), 0x33);
        EXPECT_EQ(s.byte(22), 0x33);
        EXPECT_EQ(s.byte(23), 0);
        EXPECT_EQ(s.byte(25), 0);
        const auto& y = q.yarnSlots[size_t(i)];
        const auto& m = q.mainSlots[size_t(i)];
        // The low bytes trace the mapping. Old slots 1–8 go to main 0–7, slots 9–13 to yarn 0–4,
        // and slots 15 and 16 to main 10 and 11.
        EXPECT_EQ(m[0].low, 1);
        EXPECT_EQ(m[7].low, 8);
        EXPECT_EQ(y[0].low, 9);
        EXPECT_EQ(y[4].low, 13);
        EXPECT_EQ(m[9], MainSlot());    // MD
        EXPECT_EQ(m[8], MainSlot());    // MM-9
        EXPECT_EQ(m[10].low, 15);
        EXPECT_EQ(m[11].low, 16);
        EXPECT_EQ(y[5], YarnSlot());
        EXPECT_EQ(y[6], YarnSlot());
        for (int k : {7, 8}) {
            EXPECT_EQ(y[size_t(k)].low, 0);
            EXPECT_EQ(y[size_t(k)].high, pickers[i]) << "step " << i;
        }
    }
    // Rotation 0 on a toe upper picker part: IN with the direction "Forward".
    EXPECT_EQ(q.yarnSlots[0][7].state(), SlotState::In);
    EXPECT_TRUE(q.yarnSlots[0][7].high & SlotBytes::Direction);
}
}

TEST(ChainFileImport, OlderLayoutsConvert)
{
    // Both older layouts import to the same program.
    for (bool sixF : {true, false}) {
        ChainProgram q;
        QString error;
        ASSERT_TRUE(ChainFile::decode(oldFile(sixF, oldSteps()), sixF ? ChainFormat::Cat6F : ChainFormat::CatOld, true, q,
                                      &error))
            << error.toStdString();
        expectOldConversions(q);
    }
}

TEST(ChainFileImport, BytesZeroAndSevenAt48MeanNotEnciphered)
{
    QByteArray d = oldFile(true, oldSteps());
    // With 0 and 7 at 48, the plain file counts as not enciphered and imports as before.
    d[48] = 0;
    d[49] = 7;
    EXPECT_FALSE(ChainFile::isEnciphered(d));
    ChainProgram q;
    ASSERT_TRUE(ChainFile::decode(d, ChainFormat::Cat6F, true, q));
    expectOldConversions(q);
}

TEST(ChainFileImport, NettleRoundTripAndPartialFinalBlock)
{
    const QByteArray plain = oldFile(false, oldSteps());
    const auto key = ChainFileSettings::defaultKey();
    // Enciphering with the default key changes the bytes and is detected. Deciphering returns the
    // plain file exactly.
    const QByteArray enc = ChainFile::encipher(plain, key);
    ASSERT_NE(enc, plain);
    ASSERT_TRUE(ChainFile::isEnciphered(enc));
    EXPECT_EQ(ChainFile::decipher(enc, key), plain);
    ChainProgram q;
    ASSERT_TRUE(ChainFile::decode(enc, ChainFormat::CatOld, true, q));
    expectOldConversions(q);

    // Trailing bytes that do not fill a block are left as they are.
    const QByteArray tail = enc + QByteArray("xyz");
    // Three bytes fill no 8-byte block, so decipher passes them through, and decode gives the same
    // program.
    EXPECT_EQ(ChainFile::decipher(tail, key).right(3), QByteArray("xyz"));
    ChainProgram r;
    ASSERT_TRUE(ChainFile::decode(tail, ChainFormat::CatOld, true, r));
    EXPECT_EQ(r, q);
    // A file cut inside its steps is refused, partial block or not.
    EXPECT_FALSE(ChainFile::decode(enc.left(enc.size() - 5), ChainFormat::CatOld, true, r));
}

TEST(ChainFileImport, FileEncipheredByOpenSslImports)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    // Without openssl, or without DES in it, the test skips instead of failing.
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainPath = dir.filePath("plain.bin");
    const QString catPath = dir.filePath("OLD.Cat");
    ASSERT_TRUE(writeAll(plainPath, oldFile(false, oldSteps())));
    QProcess proc;
    // DES-ECB runs with the hex key and -nopad, so the output keeps the plain file's length. The
    // legacy provider supplies DES, and default stays loaded.
    proc.start(openssl, {"enc", "-des-ecb", "-K", "A3C1E47D0B952F6E", "-nopad", "-provider", "legacy", "-provider",
                         "default", "-in", plainPath, "-out", catPath});
    ASSERT_TRUE(proc.waitForFinished(30000));
    if (proc.exitCode() != 0)
        GTEST_SKIP() << "openssl has no DES: " << proc.readAllStandardError().toStdString();
    const QByteArray before = readAll(catPath);
    ASSERT_TRUE(ChainFile::isEnciphered(before));

    ChainProgram q;
    QString error;
    ASSERT_TRUE(ChainFile::read(catPath, ChainFormat::CatOld, q, &error)) << error.toStdString();
    expectOldConversions(q);
    // Reading leaves the file's bytes alone and adds no file: only plain.bin and OLD.Cat remain.
    EXPECT_EQ(readAll(catPath), before);   // the opened file is never touched
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(ChainFileRead, BadInputChangesNothing)
{
    const QByteArray good = ChainFile::encode(richProgram(3), ChainWriteKind::Ca7SaveAs);
    QByteArray manySteps = good;
    // A step count of 201 is one above the 200 limit.
    manySteps[8] = char(201);
    QByteArray manyNeedles = good;
    manyNeedles[10] = char(0xE9);
    manyNeedles[11] = char(0x03);   // 1001
    QByteArray valve200 = good;
    valve200[256 + 122 * 3 + 2 + 4 * 5] = char(200);   // action 4, operation 6
    struct Case {
        const char* what;
        QByteArray data;
        ChainFormat format;
    };
    // Every case fails with a non-empty error and leaves p equal to before. "far too large" is 2
    // << 20 = 2097152 bytes. "older cut" ends after three of the seven 64-byte old records.
    const Case cases[] = {
        {"empty", QByteArray(), ChainFormat::Ca7},
        {"header only", good.left(100), ChainFormat::Ca7},
        {"cut in the tables", good.left(6799), ChainFormat::Ca7},
        {"cut in the steps", good.left(good.size() - 1), ChainFormat::Ca7},
        {"step count above 200", manySteps, ChainFormat::Ca7},
        {"needles above 1000", manyNeedles, ChainFormat::Cat7F},
        {"valve above 80", valve200, ChainFormat::Ca7},
        {"garbage", QByteArray(7000, char(0xFF)), ChainFormat::Cat7F},
        {"far too large", QByteArray(2 << 20, '\0'), ChainFormat::Ca7},
        {"older cut", oldFile(true, oldSteps()).left(6800 + 64 * 3), ChainFormat::Cat6F},
        {"older garbage", QByteArray(7000, char(0x5A)), ChainFormat::CatOld},
    };
    ChainProgram before = richProgram(2);
    before.StepCount = 2;
    for (const Case& c : cases) {
        ChainProgram p = before;
        QString error;
        EXPECT_FALSE(ChainFile::decode(c.data, c.format, true, p, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(p, before) << c.what;
    }
}

TEST(ChainFileRead, FilesOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChainProgram p;
    QString error;
    // A missing file fails with an error naming it.
    EXPECT_FALSE(ChainFile::read(dir.filePath("missing.Ca7"), ChainFormat::Ca7, p, &error));
    EXPECT_TRUE(error.contains("missing.Ca7"));

    // Imports need a .Cat name.
    ASSERT_TRUE(writeAll(dir.filePath("old.bin"), oldFile(true, oldSteps())));
    // Read as an import, a name not ending in .Cat is refused, and p stays a default program.
    EXPECT_FALSE(ChainFile::read(dir.filePath("old.bin"), ChainFormat::Cat6F, p, &error, {}, true));
    EXPECT_TRUE(error.contains(".Cat"));
    EXPECT_EQ(p, ChainProgram());

    // Writing into a missing folder fails cleanly; writing over a file replaces it whole.
    EXPECT_FALSE(ChainFile::write(dir.filePath("nowhere/a.Ca7"), richProgram(1), ChainWriteKind::Ca7Save, &error));
    // Writing into a folder that does not exist fails with an error and creates nothing.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere/a.Ca7")));
    const QString target = dir.filePath("a.Ca7");
    // The 30000-byte file is longer than the 6880-byte encoding. Equal bytes afterwards show that
    // no old tail was left behind.
    ASSERT_TRUE(writeAll(target, QByteArray(30000, 'x')));
    ASSERT_TRUE(ChainFile::write(target, richProgram(1), ChainWriteKind::Ca7Save, &error));
    EXPECT_EQ(readAll(target), ChainFile::encode(richProgram(1), ChainWriteKind::Ca7Save));
    ASSERT_TRUE(ChainFile::read(target, ChainFormat::Ca7, p, &error));
    // A file just read is marked saved, with CurrentAction -1.
    EXPECT_EQ(p.StepCount, 1);
    EXPECT_TRUE(p.SavedFlag);
    EXPECT_EQ(p.CurrentAction, -1);
}

TEST(ChainFileNames, SaveAndSaveAsCompletion)
{
    // A .Cat name becomes .CA7 and a Ca7 name is kept. Only the file's own extension counts.
    EXPECT_EQ(ChainFile::saveTarget("/d/X.Cat"), "/d/X.CA7");
    EXPECT_EQ(ChainFile::saveTarget("/d/X.Ca7"), "/d/X.Ca7");
    EXPECT_EQ(ChainFile::saveTarget("/d/old.cat/X.Ca7"), "/d/old.cat/X.Ca7");   // the folder's name does not count
    // completeCa7Name keeps a ca7 extension as typed and turns .cat into Ca7 or CA7 by its second
    // argument. It appends .CA7 to a bare name either way. complete7FName keeps .cat and otherwise
    // gives .CAT.
    EXPECT_EQ(ChainFile::completeCa7Name("/d/A.cat", false), "/d/A.Ca7");
    EXPECT_EQ(ChainFile::completeCa7Name("/d/A.cat", true), "/d/A.CA7");
    EXPECT_EQ(ChainFile::completeCa7Name("/d/A", false), "/d/A.CA7");
    EXPECT_EQ(ChainFile::completeCa7Name("/d/A.ca7", true), "/d/A.ca7");
    EXPECT_EQ(ChainFile::complete7FName("/d/B.Ca7"), "/d/B.CAT");
    EXPECT_EQ(ChainFile::complete7FName("/d/B"), "/d/B.CAT");
    EXPECT_EQ(ChainFile::complete7FName("/d/B.cat"), "/d/B.cat");
}

TEST(ChainFileWrite, AFullDiskKeepsTheOldFileAndFails)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("a.Ca7");
    ASSERT_TRUE(writeAll(target, QByteArray("previous")));
    QString error;
    bool ok = true;
    {
        // A 16-byte limit makes the write fail. The error names the file, and the earlier content
        // survives.
        FileSizeLimit limit(16);
        ok = ChainFile::write(target, richProgram(3), ChainWriteKind::Ca7Save, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains("a.Ca7"));
    EXPECT_EQ(readAll(target), QByteArray("previous"));
}
