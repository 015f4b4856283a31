#include "CanvasFixture.h"
#include "FileSizeLimit.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/untundoman.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QLockFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstring>
#include <functional>
#include <random>

namespace {
struct UndoFixture : DocFixture {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TUndoManager undo{doc};
    UndoFixture(int w = 10, int h = 4) : DocFixture(w, h)
    {
        undo.SetPrompts(&prompts);
        EXPECT_FALSE(undo.SetUndoFolder(dir.path()).isEmpty());
        undo.ClearHistory();
    }
    // One edit: the snapshot first, then the change (state k = pixel (0, 0)).
    void change(int k)
    {
        undo.SaveUndoState();
        doc.Canvas.scanLine(0)[0] = uint8_t(k);
    }
    int state() const { return doc.Canvas.constScanLine(0)[0]; }
};
}

TEST(Undo, WorkedExample)
{
    UndoFixture f;
    f.doc.Canvas.scanLine(0)[0] = 0;   // s0
    f.change(1);
    f.change(2);
    f.change(3);
    EXPECT_EQ(f.undo.UndoCursor(), 3);
    EXPECT_EQ(f.undo.UndoTop(), 3);

    ASSERT_TRUE(f.undo.Undo());   // saves 4 = s3, shows s2
    EXPECT_EQ(f.state(), 2);
    EXPECT_EQ(f.undo.UndoTop(), 4);
    EXPECT_EQ(f.undo.UndoCursor(), 2);
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(f.state(), 1);
    EXPECT_EQ(f.undo.UndoCursor(), 1);
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_EQ(f.state(), 2);
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_EQ(f.state(), 3);
    EXPECT_EQ(f.undo.UndoCursor(), 3);
    EXPECT_FALSE(f.undo.CanRedo());
    EXPECT_FALSE(f.undo.Redo());
    EXPECT_EQ(f.state(), 3);

    // A change after an undo ends the redo history.
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(f.state(), 2);
    f.change(9);
    EXPECT_FALSE(f.undo.CanRedo());
    EXPECT_FALSE(f.undo.Redo());
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(f.state(), 2);
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_EQ(f.state(), 9);
    EXPECT_TRUE(f.prompts.calls.empty());
}

TEST(Undo, TwentyFiveChangesKeepTheLastTwenty)
{
    UndoFixture f;
    for (int k = 1; k <= 25; ++k)
        f.change(k);
    EXPECT_EQ(f.undo.UndoTop(), 20);
    EXPECT_EQ(f.undo.UndoCursor(), 20);
    int undos = 0;
    std::vector<int> seen;
    while (f.undo.Undo()) {
        ++undos;
        seen.push_back(f.state());
    }
    EXPECT_EQ(undos, 19);
    EXPECT_EQ(seen.front(), 24);
    EXPECT_EQ(f.state(), 6);   // the state after the 6th change
    EXPECT_FALSE(f.undo.CanUndo());
    for (int n = 1; n <= 20; ++n)
        EXPECT_TRUE(QFile::exists(f.undo.BitmapFile(n)) && QFile::exists(f.undo.PlanesFile(n))) << n;
    EXPECT_FALSE(QFile::exists(f.undo.BitmapFile(21)));
    // The five dropped snapshots are gone, not left beside the twenty.
    EXPECT_EQ(QDir(f.undo.UndoFolder()).entryList(QDir::Files | QDir::Hidden).size(), 40);
    // Redo walks all the way forward again.
    int redos = 0;
    while (f.undo.Redo())
        ++redos;
    EXPECT_EQ(redos, 19);
    EXPECT_EQ(f.state(), 25);
}

TEST(Undo, EmptyHistory)
{
    UndoFixture f;
    f.doc.Canvas.scanLine(0)[0] = 4;
    EXPECT_FALSE(f.undo.Undo());   // saves the present as snapshot 1, changes nothing
    EXPECT_EQ(f.state(), 4);
    EXPECT_EQ(f.undo.UndoTop(), 1);
    EXPECT_EQ(f.undo.UndoCursor(), 0);
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_FALSE(f.undo.Undo());
    EXPECT_FALSE(f.undo.Redo());
    f.undo.ClearHistory();
    EXPECT_FALSE(QFile::exists(f.undo.BitmapFile(1)));
}

TEST(Undo, RestoresPlanesLayerAndPalette)
{
    UndoFixture f;
    PatternDocument& d = f.doc;
    d.EditLayer = LayerColors;
    d.Palette.SetRgb(5, 255, 0, 0);
    d.Canvas.scanLine(1)[2] = 5;
    d.StitchPlane[1][2] = uint8_t(d.Index1F) | 128;   // elastic stitch
    f.undo.SaveUndoState();
    // The snapshot composed the canvas into the planes: colour replaced, layer bit kept.
    EXPECT_EQ(d.StitchPlane[1][2], 5 | 128);

    d.EditLayer = LayerOverlap;
    d.ShownLayer = LayerOverlap;
    d.Palette.SetRgb(5, 0, 0, 255);
    d.StitchPlane[1][2] = 7;
    d.ShuttlePlane[1][2] = 77;
    d.Canvas.scanLine(1)[2] = 64;
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(d.EditLayer, LayerColors);
    EXPECT_EQ(d.StitchPlane[1][2], 5 | 128);
    EXPECT_EQ(d.ShuttlePlane[1][2], 1);
    EXPECT_EQ(d.Canvas.constScanLine(1)[2], 5);
    EXPECT_EQ(d.Palette.GetRgb(5), qRgb(255, 0, 0));
    EXPECT_EQ(d.Canvas.color(5), qRgb(255, 0, 0));
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_EQ(d.EditLayer, LayerOverlap);
    EXPECT_EQ(d.Palette.GetRgb(5), qRgb(0, 0, 255));
    EXPECT_EQ(d.ShuttlePlane[1][2], 77);
}

TEST(Undo, UndoAcrossAResizeRestoresTheSize)
{
    UndoFixture f(10, 4);
    f.doc.Canvas.scanLine(3)[9] = 6;
    f.undo.SaveUndoState();
    f.doc.ResizeDocument(14, 6, false);
    ASSERT_EQ(f.doc.Canvas.width(), 30);
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(f.doc.PatternWidth, 10);
    EXPECT_EQ(f.doc.PatternHeight, 4);
    EXPECT_EQ(f.doc.Canvas.size(), QSize(26, 4));
    EXPECT_EQ(f.doc.StitchPlane.size(), 4u);
    EXPECT_EQ(f.doc.StitchPlane[3].size(), 12u);
    EXPECT_EQ(f.doc.StitchPlane[3][9], 6);
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_EQ(f.doc.Canvas.size(), QSize(30, 6));
}

TEST(Undo, DamagedSnapshotIsReportedAndThePictureStays)
{
    struct Case {
        const char* what;
        std::function<void(UndoFixture&)> damage;
    };
    const std::vector<Case> cases = {
        {"missing bitmap", [](UndoFixture& f) { QFile::remove(f.undo.BitmapFile(2)); }},
        {"missing planes", [](UndoFixture& f) { QFile::remove(f.undo.PlanesFile(2)); }},
        {"short planes", [](UndoFixture& f) { QFile::resize(f.undo.PlanesFile(2), 20); }},
        {"short bitmap", [](UndoFixture& f) { QFile::resize(f.undo.BitmapFile(2), 1100); }},
        {"garbage bitmap", [](UndoFixture& f) {
             QFile b(f.undo.BitmapFile(2));
             ASSERT_TRUE(b.open(QIODevice::WriteOnly));
             b.write(QByteArray(2000, 'x'));
         }},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        f.change(1);
        f.change(2);
        c.damage(f);
        const QImage before = f.doc.Canvas.copy();
        const int layer = f.doc.EditLayer;
        EXPECT_FALSE(f.undo.Undo()) << c.what;
        EXPECT_EQ(f.doc.Canvas, before) << c.what;
        EXPECT_EQ(f.doc.EditLayer, layer) << c.what;
        EXPECT_EQ(f.doc.PatternWidth, 10) << c.what;
        ASSERT_EQ(f.prompts.messages().size(), 1) << c.what;
        EXPECT_TRUE(f.prompts.calls.back().text.contains(QString::fromUtf8("撤消文件"))) << c.what;
        // Trying again reports again and still changes nothing; redo returns to the present.
        EXPECT_FALSE(f.undo.Undo()) << c.what;
        EXPECT_EQ(f.doc.Canvas, before) << c.what;
        EXPECT_FALSE(f.undo.CanRedo()) << c.what;
    }
}

// Damage inside the compressed snapshot files: refused cleanly, the picture
// stays, and the history ends as after a snapshot that could not be written
// (one message, the commands greyed first); new edits are undone again.
TEST(Undo, ADamagedCompressedSnapshotIsRefusedAndEndsTheHistory)
{
    auto flipByteAt = [](const QString& path, qint64 fromEnd) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        ASSERT_GT(b.size(), fromEnd);
        b[b.size() - 1 - fromEnd] = char(b[b.size() - 1 - fromEnd] ^ 0x5A);
        f.seek(0);
        f.write(b);
    };
    struct Case {
        const char* what;
        std::function<void(UndoFixture&)> damage;
    };
    const std::vector<Case> cases = {
        {"a changed byte in the canvas blocks", [&](UndoFixture& f) { flipByteAt(f.undo.BitmapFile(2), 6); }},
        {"a changed byte in the plane blocks", [&](UndoFixture& f) { flipByteAt(f.undo.PlanesFile(2), 6); }},
        {"the canvas blocks cut short",
         [](UndoFixture& f) { QFile::resize(f.undo.BitmapFile(2), QFileInfo(f.undo.BitmapFile(2)).size() - 3); }},
        {"the plane blocks cut short",
         [](UndoFixture& f) { QFile::resize(f.undo.PlanesFile(2), QFileInfo(f.undo.PlanesFile(2)).size() - 3); }},
        {"a block placed past the end", [](UndoFixture& f) {
             // The first table entry of the planes file (after its 57 extra bytes): its offset.
             QFile p(f.undo.PlanesFile(2));
             ASSERT_TRUE(p.open(QIODevice::ReadWrite));
             p.seek(32 + 57 + 8);
             p.write(QByteArray("\xff\xff\0\0\0\0\0\0", 8));
         }},
        {"the block table changed", [](UndoFixture& f) {
             // The first table entry of the canvas file: its block number.
             QFile b(f.undo.BitmapFile(2));
             ASSERT_TRUE(b.open(QIODevice::ReadWrite));
             b.seek(32 + 1024);
             b.write(QByteArray("\x07\0\0\0", 4));
         }},
        {"another snapshot's file (whole and well formed)", [](UndoFixture& f) {
             const QString two = f.undo.BitmapFile(2);
             QFile::remove(two);
             ASSERT_TRUE(QFile::copy(f.undo.BitmapFile(1), two));
         }},
        {"an empty file", [](UndoFixture& f) { QFile::resize(f.undo.BitmapFile(2), 0); }},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        int ended = 0;
        qsizetype messagesWhenEnded = -1;
        f.undo.SetHistoryEndedHandler([&] {
            ++ended;
            messagesWhenEnded = f.prompts.messages().size();
        });
        f.change(1);
        f.change(2);
        f.doc.ShuttlePlane[2][3] = 9;
        c.damage(f);
        const QImage before = f.doc.Canvas.copy();
        EXPECT_FALSE(f.undo.Undo()) << c.what;
        EXPECT_EQ(f.doc.Canvas, before) << c.what;
        EXPECT_EQ(f.doc.StitchPlane[0][0], 2) << c.what;   // the present, composed when Undo stored it
        EXPECT_EQ(f.doc.ShuttlePlane[2][3], 9) << c.what;
        ASSERT_EQ(f.prompts.messages().size(), 1) << c.what;
        EXPECT_TRUE(f.prompts.calls.back().text.contains(QString::fromUtf8("撤消文件"))) << c.what;
        EXPECT_EQ(ended, 1) << c.what;
        EXPECT_EQ(messagesWhenEnded, 0) << c.what;
        EXPECT_FALSE(f.undo.CanUndo()) << c.what;
        EXPECT_FALSE(f.undo.CanRedo()) << c.what;
        EXPECT_TRUE(f.undo.SnapshotsEnabled()) << c.what;
        // Nothing more to take back; the next edits have a history again.
        EXPECT_FALSE(f.undo.Undo()) << c.what;
        EXPECT_EQ(f.doc.Canvas, before) << c.what;
        f.change(3);
        ASSERT_TRUE(f.undo.Undo()) << c.what;
        EXPECT_EQ(f.state(), 2) << c.what;
        EXPECT_EQ(f.prompts.messages().size(), 1) << c.what;
    }
}

namespace {
// The whole document as bytes: canvas rows, both planes, the edited layer
// and the palette.
QByteArray documentBytes(const PatternDocument& d)
{
    QByteArray out;
    for (int y = 0; y < d.Canvas.height(); ++y)
        out.append(reinterpret_cast<const char*>(d.Canvas.constScanLine(y)), d.Canvas.width());
    for (const Plane* plane : {&d.StitchPlane, &d.ShuttlePlane})
        for (const PlaneRow& row : *plane)
            out.append(reinterpret_cast<const char*>(row.data()), qsizetype(std::min<size_t>(row.size(), size_t(d.PatternWidth))));
    out.append(char(d.EditLayer));
    for (QRgb c : d.Canvas.colorTable())
        out.append(reinterpret_cast<const char*>(&c), sizeof c);
    return out;
}
}

// Many edits of different reach on a pattern of many blocks of rows (single
// cells, a row, every row, only the planes, the layer, the palette, a resize),
// then undo as far as the history goes and redo to the end: every step brings
// back the exact bytes of the state it stands for.
TEST(Undo, UndoAndRedoOfManyEditsRestoreTheExactBytes)
{
    UndoFixture f(1200, 180);
    PatternDocument& d = f.doc;
    std::mt19937 rng(11);
    for (int y = 0; y < d.Canvas.height(); ++y)
        for (int x = 0; x < d.PatternWidth; ++x)
            d.Canvas.scanLine(y)[x] = uint8_t(1 + rng() % 20);
    auto edit = [&](int k) {
        switch (k % 8) {
        case 0:
        case 1:
        case 2:   // a pencil click
            d.Canvas.scanLine(int(rng() % uint32_t(d.Canvas.height())))[rng() % uint32_t(d.PatternWidth)] = uint8_t(1 + rng() % 20);
            break;
        case 3:   // a line across one row
            std::memset(d.Canvas.scanLine(int(rng() % uint32_t(d.Canvas.height()))), int(1 + rng() % 20), size_t(d.PatternWidth));
            break;
        case 4:   // every row
            for (int y = 0; y < d.Canvas.height(); ++y)
                for (int x = 0; x < d.PatternWidth; ++x)
                    d.Canvas.scanLine(y)[x] = uint8_t(1 + d.Canvas.constScanLine(y)[x] % 20);
            break;
        case 5:   // the other plane alone, as a knitting dialog does
            d.ShuttlePlane[rng() % uint32_t(d.PatternHeight)][rng() % uint32_t(d.PatternWidth)] = uint8_t(rng() % 64);
            break;
        case 6:   // another layer, another colour
            d.EditLayer = d.EditLayer == LayerColors ? LayerElastic : LayerColors;
            d.Palette.SetRgb(int(rng() % 30), int(rng() % 256), 7, 9);
            d.Canvas.setColorTable(d.Palette.ColorTable());
            break;
        case 7:   // a resize, once
            if (k == 15)
                d.ResizeDocument(d.PatternWidth + 40, d.PatternHeight + 30, false);
            else
                d.Canvas.scanLine(0)[k] = uint8_t(k);
            break;
        }
    };
    // states[k]: the document as the snapshot before edit k holds it.
    std::vector<QByteArray> states;
    const int edits = 27;
    for (int k = 0; k < edits; ++k) {
        ASSERT_TRUE(f.undo.SaveUndoState());
        states.push_back(documentBytes(d));
        edit(k);
    }
    const QByteArray present = documentBytes(d);   // before Undo composes it

    // 20 snapshots kept, and the first Undo stores the present: 19 steps back.
    int back = 0;
    while (f.undo.CanUndo()) {
        ASSERT_TRUE(f.undo.Undo()) << back;
        ++back;
        EXPECT_EQ(documentBytes(d), states[size_t(edits - back)]) << "undo " << back;
    }
    EXPECT_EQ(back, 19);
    for (int k = edits - back + 1; k < edits; ++k) {
        ASSERT_TRUE(f.undo.Redo()) << k;
        EXPECT_EQ(documentBytes(d), states[size_t(k)]) << "redo to " << k;
    }
    ASSERT_TRUE(f.undo.Redo());
    EXPECT_FALSE(f.undo.CanRedo());
    // The canvas of the present comes back as it was (the planes were
    // composed from it when Undo stored it).
    EXPECT_EQ(documentBytes(d).left(d.Canvas.width() * d.Canvas.height()),
              present.left(d.Canvas.width() * d.Canvas.height()));
    EXPECT_TRUE(f.prompts.messages().isEmpty());
}

TEST(Undo, UnwritableFolderTurnsSnapshotsOff)
{
    // The program folder is a file: the snapshot folder cannot exist.
    DocFixture d(10, 4);
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("file");
    QFile(notAFolder).open(QIODevice::WriteOnly);
    ScriptedPrompts prompts;
    TUndoManager undo(d.doc);
    undo.SetPrompts(&prompts);
    EXPECT_TRUE(undo.SetUndoFolder(notAFolder).isEmpty());
    // The fixed text names the folder it could not make.
    EXPECT_EQ(prompts.calls.back().text, QStringLiteral("can not create TempFile: ") + notAFolder + QStringLiteral("/Undo"));
    EXPECT_FALSE(undo.SaveUndoState());
    EXPECT_FALSE(undo.CanUndo());

    // The folder disappears during the session and a file takes its place.
    UndoFixture f;
    f.change(1);
    const QString folder = f.undo.UndoFolder();
    // Snapshots are the user's drawing: nobody else may read them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    QDir(folder).removeRecursively();
    QFile(folder).open(QIODevice::WriteOnly);
    f.change(2);   // the edit happens, the snapshot does not
    EXPECT_EQ(f.state(), 2);
    EXPECT_FALSE(f.undo.SnapshotsEnabled());
    ASSERT_EQ(f.prompts.messages().size(), 1);
    f.change(3);
    EXPECT_EQ(f.prompts.messages().size(), 1);   // said once
    EXPECT_EQ(f.state(), 3);
    // The history ended: Undo cannot jump back over edits 2 and 3 to snapshot 1.
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_FALSE(f.undo.Undo());
    EXPECT_EQ(f.state(), 3);
}

namespace {
// The failed-write notice travels through the event loop.
void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_pattern_canvas";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
}

// Snapshots are written in the background: a write that fails (here a file
// size limit, as on a full disk) is told as soon as it has ended, and the
// history ends there, so Undo never takes back several edits at once.
TEST(Undo, AFailedBackgroundWriteEndsTheHistoryAndIsToldAtOnce)
{
    ensureApp();
    UndoFixture f;
    int ended = 0;
    qsizetype messagesWhenEnded = -1;   // the commands are greyed before the message shows
    f.undo.SetHistoryEndedHandler([&] {
        ++ended;
        messagesWhenEnded = f.prompts.messages().size();
    });
    f.doc.Canvas.scanLine(0)[0] = 0;
    f.change(1);
    f.change(2);
    f.undo.BitmapFile(1);   // both on disk
    {
        FileSizeLimit limit(200);
        if (!limit.active())
            GTEST_SKIP() << "no file size limit";
        f.change(3);   // the edit happens; its snapshot cannot be written
        f.undo.PlanesFile(3);   // the write has ended
    }
    EXPECT_EQ(f.state(), 3);
    // Told without waiting for the next edit or command.
    for (int i = 0; i < 100 && f.prompts.messages().isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().front().contains(QStringLiteral("hly3.hly")) ||
                f.prompts.messages().front().contains(QStringLiteral("bmp3.bmp")))
        << f.prompts.messages().front().toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(messagesWhenEnded, 0);
    EXPECT_FALSE(f.undo.SnapshotsEnabled());
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_FALSE(f.undo.CanRedo());
    for (int n = 1; n <= 3; ++n) {   // nothing left to restore, the disk space given back
        EXPECT_FALSE(QFile::exists(f.undo.BitmapFile(n))) << n;
        EXPECT_FALSE(QFile::exists(f.undo.PlanesFile(n))) << n;
    }

    // More edits, then Undo: nothing is taken back, nothing said again.
    f.change(4);
    f.change(5);
    EXPECT_FALSE(f.undo.Undo());
    EXPECT_EQ(f.state(), 5);
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_FALSE(f.undo.Redo());
    EXPECT_EQ(f.state(), 5);
    EXPECT_EQ(f.prompts.messages().size(), 1);

    // A new document starts a working history again.
    f.undo.ClearHistory();
    EXPECT_TRUE(f.undo.SnapshotsEnabled());
    f.change(6);
    ASSERT_TRUE(f.undo.Undo());
    EXPECT_EQ(f.state(), 5);
}

// The same failure taken in by the next edit or by Undo itself (before the
// event loop runs): the outcome is the same.
TEST(Undo, AFailedWriteTakenInByTheNextCallNeverSkipsAnEdit)
{
    ensureApp();
    for (const bool byUndo : {false, true}) {
        UndoFixture f;
        f.doc.Canvas.scanLine(0)[0] = 0;
        f.change(1);
        f.change(2);
        f.undo.BitmapFile(1);
        {
            FileSizeLimit limit(200);
            if (!limit.active())
                GTEST_SKIP() << "no file size limit";
            f.change(3);
            f.undo.PlanesFile(3);
        }
        if (!byUndo)
            f.change(4);
        const int present = f.state();
        EXPECT_FALSE(f.undo.Undo()) << byUndo;
        EXPECT_EQ(f.state(), present) << byUndo;
        EXPECT_FALSE(f.undo.CanUndo()) << byUndo;
        EXPECT_FALSE(f.undo.CanRedo()) << byUndo;
        EXPECT_EQ(f.prompts.messages().size(), 1) << byUndo;
    }
}

// Undo first saves the present picture; when that cannot be written, Undo
// must not change the picture, or Redo could never bring it back.
TEST(Undo, UndoKeepsThePictureWhenThePresentCannotBeSaved)
{
    ensureApp();
    UndoFixture f;
    f.doc.Canvas.scanLine(0)[0] = 0;
    f.change(1);
    f.change(2);
    f.undo.BitmapFile(2);
    {
        FileSizeLimit limit(200);
        if (!limit.active())
            GTEST_SKIP() << "no file size limit";
        EXPECT_FALSE(f.undo.Undo());
    }
    EXPECT_EQ(f.state(), 2);
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_FALSE(f.undo.CanRedo());
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().front().contains(QStringLiteral("3."))) << f.prompts.messages().front().toStdString();

    // With room on the disk, undo and redo go step by step.
    UndoFixture g;
    g.doc.Canvas.scanLine(0)[0] = 0;
    g.change(1);
    g.change(2);
    ASSERT_TRUE(g.undo.Undo());
    EXPECT_EQ(g.state(), 1);
    ASSERT_TRUE(g.undo.Redo());
    EXPECT_EQ(g.state(), 2);
}

TEST(Undo, SnapshotIsAStandardBmp)
{
    QImage img = blankBitmap(7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            img.scanLine(y)[x] = uint8_t(x * 30 + y);
    img.setColor(7, qRgb(1, 2, 3));
    const QByteArray bmp = TUndoManager::EncodeBmp(img);
    EXPECT_EQ(bmp.size(), 14 + 40 + 1024 + 8 * 3);
    QString why;
    const QImage back = TUndoManager::DecodeBmp(bmp, &why);
    ASSERT_FALSE(back.isNull()) << why.toStdString();
    EXPECT_EQ(back, img);
    const QImage viaQt = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(viaQt.isNull());
    EXPECT_EQ(viaQt.format(), QImage::Format_Indexed8);
    EXPECT_EQ(viaQt.constScanLine(2)[6], 182);
    EXPECT_EQ(viaQt.color(7), qRgb(1, 2, 3));
    EXPECT_TRUE(TUndoManager::DecodeBmp(bmp.left(bmp.size() - 1), &why).isNull());
}

namespace {
// A second editor's history in the same program folder.
struct Editor : DocFixture {
    ScriptedPrompts prompts;
    TUndoManager undo{doc};
    Editor(const QString& base, int w, int h) : DocFixture(w, h)
    {
        undo.SetPrompts(&prompts);
        EXPECT_FALSE(undo.SetUndoFolder(base).isEmpty());
        undo.ClearHistory();
    }
    void change(int k)
    {
        undo.SaveUndoState();
        doc.Canvas.scanLine(0)[0] = uint8_t(k);
    }
    int state() const { return doc.Canvas.constScanLine(0)[0]; }
};
}

TEST(Undo, TwoEditorsInOneProgramFolderKeepTheirOwnHistories)
{
    QTemporaryDir dir;
    Editor a(dir.path(), 10, 4);
    const int first = a.state();
    a.change(1);
    a.change(2);
    // B starts (and clears its own history) while A runs, then draws.
    Editor b(dir.path(), 30, 20);
    b.change(7);
    b.change(8);
    EXPECT_NE(a.undo.UndoFolder(), b.undo.UndoFolder());

    ASSERT_TRUE(a.undo.Undo());
    EXPECT_EQ(a.state(), 1);
    EXPECT_EQ(a.doc.PatternWidth, 10);   // never B's picture
    EXPECT_EQ(a.doc.PatternHeight, 4);
    ASSERT_TRUE(b.undo.Undo());
    EXPECT_EQ(b.state(), 7);
    EXPECT_EQ(b.doc.PatternWidth, 30);
    // B's new pattern clears B's history only.
    b.undo.ClearHistory();
    ASSERT_TRUE(a.undo.Undo());
    EXPECT_EQ(a.state(), first);
    EXPECT_TRUE(a.prompts.messages().isEmpty());
}

TEST(Undo, ASnapshotChangedBySomeoneElseIsRefused)
{
    UndoFixture f;
    f.change(1);
    f.change(2);
    // Another picture written into this manager's slot: refused, picture stays.
    DocFixture other(40, 30);
    QFile bmp(f.undo.BitmapFile(2));
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    bmp.write(TUndoManager::EncodeBmp(other.doc.Canvas));
    bmp.close();
    EXPECT_FALSE(f.undo.Undo());
    EXPECT_EQ(f.state(), 2);
    EXPECT_EQ(f.doc.PatternWidth, 10);
    EXPECT_FALSE(f.prompts.messages().isEmpty());
}

TEST(Undo, InstanceFoldersGoWithTheirEditorAndStaleOnesAreRemoved)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Undo");
    // Left by editors that no longer run: one without a lock, one whose
    // lock names a process that has ended.
    ASSERT_TRUE(QDir().mkpath(root + "/crashed-1"));
    QFile(root + "/crashed-1/bmp1.bmp").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(root + "/crashed-2"));
    QProcess ended;
    ended.start("sleep", {"0.1"});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();   // known only while it runs
    ASSERT_TRUE(ended.waitForFinished());
    {
        // A real lock file, then its owner's pid replaced by the ended one.
        const QString path = root + "/crashed-2.lock";
        QLockFile real(path);
        ASSERT_TRUE(real.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        real.unlock();
        lines[0] = QByteArray::number(endedPid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n'));
        f.close();
        // An editor that was killed while its process number lives on in a
        // running process of the same name (each editor is process 1 of its
        // own container): its lock file names this very process.
        QFile::copy(path, root + "/crashed-3.lock");
        QFile three(root + "/crashed-3.lock");
        ASSERT_TRUE(three.open(QIODevice::WriteOnly));
        lines[0] = QByteArray::number(QCoreApplication::applicationPid());
        three.write(lines.join('\n'));
    }
    ASSERT_TRUE(QDir().mkpath(root + "/crashed-3"));
    QFile(root + "/crashed-3/bmp1.bmp").open(QIODevice::WriteOnly);
    QString folderA;
    {
        Editor a(dir.path(), 10, 4);
        a.change(1);
        folderA = a.undo.UndoFolder();
        EXPECT_TRUE(QFileInfo(folderA).isDir());
        EXPECT_FALSE(QFileInfo::exists(root + "/crashed-1"));
        EXPECT_FALSE(QFileInfo::exists(root + "/crashed-2"));
        EXPECT_FALSE(QFileInfo::exists(root + "/crashed-2.lock"));
        EXPECT_FALSE(QFileInfo::exists(root + "/crashed-3"));
        EXPECT_FALSE(QFileInfo::exists(root + "/crashed-3.lock"));
        {
            Editor b(dir.path(), 10, 4);   // must not take A's running folder
            b.change(5);
            EXPECT_TRUE(QFileInfo::exists(a.undo.BitmapFile(1)));
        }
        EXPECT_TRUE(QFileInfo(folderA).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folderA));
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The lock is the kernel's: held by another living process, the folder stays;
// once that process is killed, the next editor removes its folder.
TEST(Undo, AFolderIsStaleExactlyWhenNoProcessHoldsItsLock)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Undo");
    ASSERT_TRUE(QDir().mkpath(root + "/other"));
    QFile(root + "/other/bmp1.bmp").open(QIODevice::WriteOnly);
    QProcess holder;
    // One process holds the lock: a shell that takes it on a descriptor and
    // becomes `sleep`.
    holder.start("sh", {"-c", "exec 9>\"$0\" && flock -n 9 && exec sleep 60", root + "/other.lock"});
    ASSERT_TRUE(holder.waitForStarted());
    // Wait until the holder has its lock (the file exists and a try fails);
    // on a busy machine starting the shell can take seconds.
    bool held = false;
    QElapsedTimer waited;
    waited.start();
    while (!held && waited.elapsed() < 30000 && holder.state() == QProcess::Running) {
        QThread::msleep(10);
        if (!QFileInfo::exists(root + "/other.lock"))
            continue;
        QProcess probe;
        probe.start("flock", {"--nonblock", root + "/other.lock", "true"});
        probe.waitForFinished();
        held = probe.exitCode() != 0;
    }
    ASSERT_TRUE(held);
    TUndoManager::RemoveStaleFolders(root);
    EXPECT_TRUE(QFileInfo::exists(root + "/other/bmp1.bmp"));

    holder.kill();   // no chance to clean up
    holder.waitForFinished();
    TUndoManager::RemoveStaleFolders(root);
    EXPECT_FALSE(QFileInfo::exists(root + "/other"));
    EXPECT_FALSE(QFileInfo::exists(root + "/other.lock"));
}
