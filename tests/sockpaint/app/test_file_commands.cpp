// The file commands of the pattern editor driven through scripted prompts:
// new, open, save, save as, close, settings, machine type, picture import and
// export, and the copy to a removable drive.
#include "tests/FileSizeLimit.h"
#include "AppTestSupport.h"

#include "common/ProfileFile.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {
using Answer = Prompts::Answer;

// The filter texts must equal what the shell offers; choosing kHly saves with ".hly" and kCdf with
// ".cdf".
const QString kHly = QStringLiteral("HLY (*.hly *.Hly *.HLY)");
const QString kCdf = QStringLiteral("Cdf (*.cdf *.Cdf *.CDF)");

// Empty when the file cannot be opened, so a missing file and an empty one compare alike.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts only recorded calls of kind "ask" with exactly this text, so a plain message with the
// same words does not count.
int countAsks(const ScriptedPrompts& p, const QString& text)
{
    int n = 0;
    for (const auto& c : p.calls)
        if (c.kind == QLatin1String("ask") && c.text == text)
            ++n;
    return n;
}

// Compared literally by countAsks, so any change to the shell's wording changes these counts.
const QString kSaveQuestion = QStringLiteral("花型已经修改，是否保存？");

// A fresh rig has no document and shows the bare title, and the six folders listed already exist.
TEST(ShellStartup, NoDocumentFoldersAndChineseCaption)
{
    ShellRig rig;
    EXPECT_FALSE(rig.doc().DocumentOpen);
    EXPECT_EQ(rig.shell->Caption(), QStringLiteral("vu科技花型编辑器"));
    for (const char* f : {"temp", "Palettes", "BMP", "Weave", "Cdf", "Img"})
        EXPECT_TRUE(QFileInfo(rig.path(QString::fromLatin1(f))).isDir()) << f;
}

// Built by hand instead of through ShellRig, so the result of CreateFolders can be checked. A
// plain file named temp stands where the first folder goes.
TEST(ShellStartup, AFolderThatCannotBeCreatedStopsTheStart)
{
    EnsureApplication();
    QTemporaryDir dir;
    {
        // The inner scope closes the file, so it exists, empty, before the shell starts.
        QFile blocker(dir.filePath(QStringLiteral("temp")));   // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    const auto ctx = MakePaintContext(&prompts, dir.path());
    PaintShell shell(*ctx, prompts, dialogs, dir.path());
    shell.LoadConfig();
    // Cdf, which comes later in the list, is never created, so folder creation stops at the first
    // failure.
    EXPECT_FALSE(shell.CreateFolders());
    // Exactly one message, ending with the full path of the blocked folder.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("can not create TempFile: ") + dir.filePath(QStringLiteral("temp"))});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Cdf"))));
}

// config.ini stores 200 and 300, yet the dialog is still offered 144 by 500 on machine 7, the same
// values as newPattern's defaults.
TEST(ShellStartup, StoredSizesDoNotPresetTheNewPattern)
{
    ShellRig rig(QStringLiteral("[BitmapParameter]\nRowCount=200\nColCount=300\n"));
    // The newPattern queue is empty, so the dialog answers Cancel; only the preset it was shown is
    // recorded.
    rig.shell->acNewExecute();   // cancelled dialog
    ASSERT_EQ(rig.dialogs.newPresets.size(), 1u);
    EXPECT_EQ(rig.dialogs.newPresets[0].width, 144);
    EXPECT_EQ(rig.dialogs.newPresets[0].height, 500);
    EXPECT_EQ(rig.dialogs.newPresets[0].machineType, 7);
    EXPECT_FALSE(rig.doc().DocumentOpen);
}

// The section and key are spelled exactly as written here. They switch both the caption and the
// message given when Settings runs without a document.
TEST(ShellStartup, EnglishSwitchChangesCaptionAndMessages)
{
    ShellRig rig(QStringLiteral("[Langule]\nEnglangule=1\n"));
    EXPECT_EQ(rig.shell->Caption(), QStringLiteral("Rariv Technology Graphics Editor"));
    rig.shell->acSettingExecute();
    ASSERT_FALSE(rig.prompts.calls.empty());
    EXPECT_EQ(rig.prompts.calls.back().text, QStringLiteral("Prease open or create a new file"));
    // After a new pattern the caption gains "-New[" followed by width and height.
    rig.newPattern(10, 20);
    EXPECT_EQ(rig.shell->Caption(), QStringLiteral("Rariv Technology Graphics Editor-New[10,20]"));
}

TEST(NewPattern, BuildsBlankDocumentWithCaption)
{
    ShellRig rig;
    rig.newPattern(144, 500, 6);
    PatternDocument& d = rig.doc();
    EXPECT_TRUE(d.DocumentOpen);
    EXPECT_FALSE(d.DocumentModified);
    // The canvas is 16 columns wider than the pattern, here 144 to 160. Other tests show the same:
    // 40 to 56, 50 to 66 and 200 to 216. The height is equal.
    EXPECT_EQ(d.Canvas.width(), 160);
    EXPECT_EQ(d.Canvas.height(), 500);
    EXPECT_EQ(d.MachineType, 6);
    // On machine 6 Index1F is 15. The two-colour import tests expect 15 on machine 6 and 18 on the
    // default machine 7.
    EXPECT_EQ(d.Index1F, 15);
    EXPECT_EQ(d.EditLayer, LayerColors);
    // A blank canvas starts filled with Index1F.
    EXPECT_EQ(d.Canvas.constScanLine(0)[0], 15);
    EXPECT_EQ(rig.shell->Caption(), QStringLiteral("vu科技花型编辑器 - 新建[144,500]"));
}

// Each answer to the save question on a modified, named pattern, followed by a request for a 50 by
// 60 pattern.
TEST(NewPattern, SaveQuestionAnswers)
{
    struct Case { Answer answer; bool dialogShown; bool replaced; bool modifiedAfter; };
    // Cancel stops before the dialog and keeps the change. No and Yes both go on to the dialog and
    // replace the pattern, and only Yes writes the file.
    const Case cases[] = {
        {Answer::Cancel, false, false, true},
        {Answer::No, true, true, false},
        {Answer::Yes, true, true, false},
    };
    for (const Case& c : cases) {
        ShellRig rig;
        rig.newPattern(30, 40);
        // A named pattern, so that Yes saves without a file dialog.
        const QString file = rig.path(QStringLiteral("Cdf/a.hly"));
        // The name is assigned rather than saved, so the file exists only if Yes writes it.
        rig.doc().CurrentFileName = file;
        rig.doc().DocumentModified = true;
        rig.prompts.clear();
        // Reset so the counts cover only this acNewExecute call.
        rig.dialogs.asked = 0;
        rig.prompts.push(c.answer);
        // This answer is used only when the save question lets the dialog open.
        rig.dialogs.newPattern.push_back(PaintDialogs::NewPattern{50, 60, 7});
        rig.shell->acNewExecute();
        EXPECT_EQ(countAsks(rig.prompts, kSaveQuestion), 1);
        EXPECT_EQ(rig.dialogs.asked == 1, c.dialogShown) << int(c.answer);
        EXPECT_EQ(rig.doc().PatternWidth == 50, c.replaced) << int(c.answer);
        EXPECT_EQ(rig.doc().DocumentModified, c.modifiedAfter) << int(c.answer);
        EXPECT_EQ(QFileInfo::exists(file), c.answer == Answer::Yes);
    }
}

// Answering No to the save question loses nothing while the dialog is cancelled: the old 30-wide
// pattern stays, still marked modified.
TEST(NewPattern, CancelledDialogAfterNoKeepsTheChanges)
{
    ShellRig rig;
    rig.newPattern(30, 40);
    rig.doc().DocumentModified = true;
    rig.prompts.push(Answer::No);
    rig.shell->acNewExecute();   // no dialog answer queued: cancelled
    EXPECT_EQ(rig.doc().PatternWidth, 30);
    EXPECT_TRUE(rig.doc().DocumentModified);
}

// For each filter, save on an unnamed pattern runs save as with a name typed without extension.
// The file gets the filter's suffix, the name is stored, the caption ends with the native path and
// [20,10], and the name heads the recent list.
TEST(SaveAs, AppendsTheExtensionOfTheChosenFilter)
{
    struct Case { QString filter; QString suffix; };
    for (const Case& c : {Case{kHly, QStringLiteral(".hly")}, Case{kCdf, QStringLiteral(".cdf")}}) {
        ShellRig rig;
        rig.newPattern(20, 10);
        rig.doc().DocumentModified = true;
        const QString base = rig.path(QStringLiteral("Cdf/sock12"));
        // The name is pushed before the filter, in the order the shell asks for them.
        rig.prompts.push(base);
        rig.prompts.push(c.filter);
        ASSERT_TRUE(rig.shell->acSaveExecute());   // unnamed: save runs save as
        EXPECT_TRUE(QFileInfo::exists(base + c.suffix));
        EXPECT_EQ(rig.doc().CurrentFileName, base + c.suffix);
        EXPECT_FALSE(rig.doc().DocumentModified);
        // endsWith, because the caption begins with the program title.
        EXPECT_TRUE(rig.shell->Caption().endsWith(QDir::toNativeSeparators(base + c.suffix) + QStringLiteral("[20,10]")));
        EXPECT_EQ(rig.shell->Recent().items().value(0), base + c.suffix);
    }
}

// A No to the replace question leaves the old bytes and keeps the document modified.
TEST(SaveAs, AsksBeforeReplacingAnExistingFile)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString file = rig.path(QStringLiteral("Cdf/old.hly"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    rig.doc().DocumentModified = true;
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    rig.prompts.push(Answer::No);
    EXPECT_FALSE(rig.shell->acSaveAsExecute());
    EXPECT_EQ(readAll(file), QByteArray("keep me"));
    EXPECT_TRUE(rig.doc().DocumentModified);
    ASSERT_FALSE(rig.prompts.calls.empty());
    // The native path is followed straight by the question text, with no space between them.
    EXPECT_EQ(rig.prompts.calls.back().text, QDir::toNativeSeparators(file) + QStringLiteral("文件已存在，是否替换"));

    // Typed without extension: the name written is the one checked.
    rig.prompts.clear();
    // Typed without extension, the name becomes old.hly, which exists, so the replace question
    // comes again; Yes overwrites it.
    rig.prompts.push(rig.path(QStringLiteral("Cdf/old")));
    rig.prompts.push(kHly);
    rig.prompts.push(Answer::Yes);
    EXPECT_TRUE(rig.shell->acSaveAsExecute());
    EXPECT_NE(readAll(file), QByteArray("keep me"));
    EXPECT_FALSE(rig.doc().DocumentModified);
}

// The folder does not exist: the save fails, the name is not taken over, and at least one message
// explains why.
TEST(SaveAs, FailedWriteSaysWhyAndKeepsTheDocumentModified)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    rig.doc().DocumentModified = true;
    rig.prompts.push(rig.path(QStringLiteral("no/such/folder/x.hly")));
    rig.prompts.push(kHly);
    EXPECT_FALSE(rig.shell->acSaveExecute());
    EXPECT_TRUE(rig.doc().DocumentModified);
    EXPECT_TRUE(rig.doc().CurrentFileName.isEmpty());
    EXPECT_FALSE(rig.prompts.messages().isEmpty());
}

// The first save creates the file. The second save runs under a size limit and must fail without
// changing the bytes on disk.
TEST(Save, AFullDiskKeepsTheOldFileAndTheDocumentModified)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString file = rig.path(QStringLiteral("Cdf/full.hly"));
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    const QByteArray before = readAll(file);
    // One changed pixel makes the new content differ from the stored one.
    rig.doc().Canvas.scanLine(2)[3] = 5;
    rig.doc().DocumentModified = true;
    rig.prompts.clear();
    bool saved = true;
    {
        // The limit holds only inside this block, so the later readAll is not affected.
        FileSizeLimit limit(64);
        saved = rig.shell->acSaveExecute();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(rig.doc().DocumentModified);
    EXPECT_FALSE(rig.prompts.messages().isEmpty());
    EXPECT_EQ(readAll(file), before);
}

// For each folder, save on the .els file must not write; it opens save as, which is cancelled
// because nothing is queued.
TEST(Save, OnlyTheFilesOwnNameMakesItAPattern)
{
    // An elastic file in a folder whose name holds ".cdf" / ".hly" is not a
    // pattern: Save goes to Save As instead of writing over it.
    for (const char* folder : {"old.cdf.backup", "x.HLY.d"}) {
        ShellRig rig;
        rig.newPattern(20, 10);
        ASSERT_TRUE(QDir(rig.dir.path()).mkpath(QString::fromLatin1(folder)));
        const QString els = rig.path(QString::fromLatin1(folder) + QStringLiteral("/e144.els"));
        {
            QFile f(els);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("elastic");
        }
        rig.doc().SetFileName(els);
        rig.doc().DocumentModified = true;
        EXPECT_FALSE(rig.shell->acSaveExecute());   // save as, cancelled
        EXPECT_EQ(readAll(els), QByteArray("elastic")) << folder;
        ASSERT_FALSE(rig.prompts.calls.empty());
        // The first call is of kind "save", so no other question comes before the save-as dialog.
        EXPECT_EQ(rig.prompts.calls.front().kind, QLatin1String("save"));
    }
}

// The size, one pixel, the name and the caption all come back from the file, and the modified flag
// is cleared.
TEST(Open, ReadsBackWhatWasSaved)
{
    ShellRig rig;
    rig.newPattern(40, 30);
    rig.doc().Canvas.scanLine(7)[5] = 3;
    const QString file = rig.path(QStringLiteral("Cdf/round.hly"));
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());

    // A second pattern of another size shows that the values come from the file and not from
    // memory.
    rig.newPattern(60, 10);
    rig.prompts.clear();
    rig.prompts.push(file);
    ASSERT_TRUE(rig.shell->acOpenExecute());
    EXPECT_EQ(rig.doc().PatternWidth, 40);
    EXPECT_EQ(rig.doc().PatternHeight, 30);
    EXPECT_EQ(rig.doc().Canvas.constScanLine(7)[5], 3);
    EXPECT_EQ(rig.doc().CurrentFileName, file);
    EXPECT_FALSE(rig.doc().DocumentModified);
    EXPECT_EQ(rig.shell->Caption(),
              QStringLiteral("vu科技花型编辑器 - ") + QDir::toNativeSeparators(file) + QStringLiteral("[40,30]"));
}

// Bytes that are not a pattern: open fails, the 40 by 30 document and its 56-wide canvas stay, and
// exactly one message is given.
TEST(Open, GarbageFileLeavesTheDocument)
{
    ShellRig rig;
    rig.newPattern(40, 30);
    const QString bad = rig.path(QStringLiteral("Cdf/bad.hly"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pattern");
    }
    rig.prompts.push(bad);
    EXPECT_FALSE(rig.shell->acOpenExecute());
    EXPECT_EQ(rig.doc().PatternWidth, 40);
    EXPECT_EQ(rig.doc().Canvas.width(), 56);
    EXPECT_TRUE(rig.doc().CurrentFileName.isEmpty());
    EXPECT_EQ(rig.prompts.messages().size(), 1);
}

// No to the save question, then a file dialog with nothing queued: open is cancelled and the
// document stays modified.
TEST(Open, CancelAfterNoKeepsTheChanges)
{
    ShellRig rig;
    rig.newPattern(40, 30);
    rig.doc().DocumentModified = true;
    rig.prompts.push(Answer::No);
    EXPECT_FALSE(rig.shell->acOpenExecute());   // file dialog cancelled
    EXPECT_TRUE(rig.doc().DocumentModified);
}

// A saved file heads the recent list and reopens from it. A missing entry and an unreadable one
// each give a message and leave the current pattern.
TEST(Open, RecentEntriesReopenPatternsAndTellWhenUnreadable)
{
    ShellRig rig;
    rig.newPattern(40, 30);
    const QString file = rig.path(QStringLiteral("Cdf/again.hly"));
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    rig.newPattern(60, 10);
    rig.prompts.clear();
    // The entry as the list holds it must name the real file.
    ASSERT_EQ(rig.shell->Recent().items().value(0), file);
    ASSERT_TRUE(rig.shell->ReopenRecent(rig.shell->Recent().items().value(0)));
    EXPECT_EQ(rig.doc().PatternWidth, 40);

    // A deleted entry reads nothing and asks nothing; it only says so.
    rig.prompts.clear();
    // The missing file gives exactly one call, a message, with no question before it.
    EXPECT_FALSE(rig.shell->ReopenRecent(rig.path(QStringLiteral("Cdf/gone.hly"))));
    ASSERT_EQ(rig.prompts.calls.size(), 1u);
    EXPECT_EQ(rig.prompts.calls.at(0).kind, QStringLiteral("message"));
    EXPECT_EQ(rig.doc().PatternWidth, 40);

    // This file exists but holds no pattern, so the exact Chinese error message is expected.
    const QString bad = rig.path(QStringLiteral("Cdf/bad.cdf"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("xx");
    }
    rig.prompts.clear();
    EXPECT_FALSE(rig.shell->ReopenRecent(bad));
    EXPECT_EQ(rig.prompts.messages().value(0), QStringLiteral("文件不存在或非法，打开失败"));
    EXPECT_EQ(rig.doc().PatternWidth, 40);
}

TEST(Close, SaveQuestionDecidesWhetherTheWindowCloses)
{
    struct Case { bool modified; bool named; Answer answer; bool closes; bool asked; };
    // Unmodified closes without asking. With a change, Cancel keeps the window, No closes it, and
    // Yes closes only once the save succeeds. On an unnamed pattern Yes runs save as, which has
    // nothing queued and cancels.
    const Case cases[] = {
        {false, false, Answer::Cancel, true, false},
        {true, false, Answer::Cancel, false, true},
        {true, false, Answer::No, true, true},
        {true, true, Answer::Yes, true, true},
        {true, false, Answer::Yes, false, true},   // save as cancelled: stays open
    };
    for (const Case& c : cases) {
        ShellRig rig;
        rig.newPattern(20, 10);
        if (c.named)
            rig.doc().CurrentFileName = rig.path(QStringLiteral("Cdf/c.hly"));
        rig.doc().DocumentModified = c.modified;
        rig.prompts.clear();
        rig.prompts.push(c.answer);
        // CloseQuery's result says whether the window may close.
        EXPECT_EQ(rig.shell->CloseQuery(), c.closes) << int(c.answer) << c.modified;
        EXPECT_EQ(countAsks(rig.prompts, kSaveQuestion), c.asked ? 1 : 0);
    }
}

// A limit smaller than the file makes the write-back fail. The original config.ini stays byte for
// byte, and one message names it.
TEST(Config, AFullDiskAtExitKeepsTheFileAndTheMessageNamesIt)
{
    const QByteArray original("; my settings\n[Color]\nRed0=1\n");
    ShellRig rig(QString::fromLatin1(original));
    // A changed setting, so there is something new to write.
    rig.shell->Settings().Csshow = true;
    rig.prompts.clear();
    bool written = true;
    {
        FileSizeLimit limit(8);
        written = rig.shell->WriteBackConfig();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(rig.path(QStringLiteral("config.ini"))), original);
    ASSERT_EQ(rig.prompts.messages().size(), 1);
    EXPECT_TRUE(rig.prompts.messages().front().contains(QLatin1String("config.ini")))
        << rig.prompts.messages().front().toStdString();
}

// The leading comment line and the unrelated [Color] key must survive, while the machine type,
// Csshow and the recent path are written.
TEST(Config, WrittenBackKeepingOtherLines)
{
    ShellRig rig(QStringLiteral("; my settings\n[Color]\nRed0=1\n[SettingParameter]\nGridColor=9\nJxchoose=6\n"));
    // Jxchoose=6 in the file sets the machine type at load; GridColor=9 goes to the settings.
    EXPECT_EQ(rig.doc().MachineType, 6);
    EXPECT_EQ(rig.shell->Settings().GridColorChoice, 9);
    rig.newPattern(20, 10, 7);
    rig.doc().CurrentFileName = QStringLiteral("/tmp/a.hly");
    rig.shell->Recent().AddRecent(QStringLiteral("/tmp/a.hly"));
    rig.shell->Settings().Csshow = true;
    ASSERT_TRUE(rig.shell->WriteBackConfig());
    ProfileFile ini(rig.path(QStringLiteral("config.ini")));
    // The new pattern's machine 7 is written back over the 6 the file held.
    EXPECT_EQ(ini.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("Jxchoose")), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("GridColor")), 9);
    EXPECT_EQ(ini.readString(QStringLiteral("SettingParameter"), QStringLiteral("Csshow")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("RecentFilePath"), QStringLiteral("0")), QStringLiteral("/tmp/a.hly"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Color"), QStringLiteral("Red0")), 1);
    EXPECT_TRUE(ini.toText().startsWith(QStringLiteral("; my settings")));
}

// A file name may hold line breaks: saved under such a name, the pattern is
// written, but config.ini gets no line from the name, so nothing in it can
// change a setting at the next start.
TEST(Config, FileNamesWithControlCharactersNeverReachIt)
{
    // The name holds line feeds, a CRLF and a 0x01 byte.
    ShellRig rig;
    rig.newPattern(20, 10, 7);
    const QString injected = rig.path(QStringLiteral("Cdf/a\n[SettingParameter]\nJxchoose=6\r\nb\x01.hly"));
    rig.prompts.push(injected);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    // The pattern itself is written under exactly that name.
    EXPECT_TRUE(QFileInfo::exists(injected));
    // The name is kept out of the recent list, so it never reaches RecentFilePath.
    EXPECT_FALSE(rig.shell->Recent().items().contains(injected));
    // A plain name is added, so the recent section is still written and can be checked.
    rig.shell->Recent().AddRecent(rig.path(QStringLiteral("plain.hly")));
    ASSERT_TRUE(rig.shell->WriteBackConfig());
    const QByteArray ini = readAll(rig.path(QStringLiteral("config.ini")));
    EXPECT_FALSE(ini.contains("Jxchoose=6")) << ini.toStdString();
    EXPECT_FALSE(ini.contains('\x01'));
    ProfileFile back(rig.path(QStringLiteral("config.ini")));
    // Jxchoose is still 7, from the document, and not the 6 held in the file name.
    EXPECT_EQ(back.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("Jxchoose")), 7);
    EXPECT_EQ(back.readString(QStringLiteral("RecentFilePath"), QStringLiteral("0")), rig.path(QStringLiteral("plain.hly")));
}

// Every save command's failure on a full disk says "could not be saved" once,
// with the file and the reason.
TEST(Save, AFullDiskMessageSaysItOnce)
{
    // Each language gets a fresh rig; English is set on both the document and the shell settings.
    for (const bool english : {false, true}) {
        ShellRig rig;
        rig.newPattern(20, 10);
        rig.doc().EnglishInterface = english;
        rig.shell->Settings().EnglishInterface = english;
        const QString failed = PaintText(PaintMsg::SaveFailed, english);
        const QString file = rig.path(QStringLiteral("Cdf/full.bmp"));
        rig.prompts.push(file);
        bool saved = true;
        {
            FileSizeLimit limit(64);
            // Where no limit can be set, the test is skipped instead of failing; GTEST_SKIP leaves
            // the whole test, so the second language is skipped too.
            if (!limit.active())
                GTEST_SKIP() << "no file size limit";
            saved = rig.shell->acSaveBmpExecute();
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(rig.prompts.messages().size(), 1);
        const QString text = rig.prompts.messages().front();
        EXPECT_TRUE(text.startsWith(failed)) << text.toStdString();
        // The phrase must appear exactly once, so a message that repeats it fails.
        EXPECT_EQ(text.count(failed), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("full.bmp"))) << text.toStdString();
        // The failed export leaves no file behind.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// Ten adds keep nine entries, newest first, so f9 leads and f0 is dropped. The list then reads f9,
// f8, f7, f6, f5, f4, and so on, so f4 is at index 5. Adding F4 matches it without regard to case:
// the count stays 9, the entry at index 5 now has the new spelling, and selected() points to it.
TEST(RecentList, KeepsNineWithoutMovingKnownEntriesAndMatchesCaseInsensitively)
{
    RecentFiles r;
    for (int i = 0; i < 10; ++i)
        r.AddRecent(QStringLiteral("/p/f%1.hly").arg(i));
    ASSERT_EQ(r.items().size(), 9);
    EXPECT_EQ(r.items().first(), QStringLiteral("/p/f9.hly"));
    EXPECT_FALSE(r.items().contains(QStringLiteral("/p/f0.hly")));
    r.AddRecent(QStringLiteral("/p/F4.hly"));
    EXPECT_EQ(r.items().size(), 9);
    EXPECT_EQ(r.items().indexOf(QStringLiteral("/p/F4.hly")), 5);
    EXPECT_EQ(r.selected(), 5);
}

// Without a pattern no dialog opens and a message is shown. With one, the dialog's values resize
// the pattern and are stored in config.ini.
TEST(Settings, ResizesTheOpenPatternAndStoresTheValues)
{
    ShellRig rig;
    rig.shell->acSettingExecute();
    EXPECT_EQ(rig.dialogs.asked, 0);   // refused without a pattern
    EXPECT_EQ(rig.prompts.messages().value(0), QStringLiteral("请先打开文件或新建花型！"));

    rig.newPattern(144, 500);
    ParaSetValues v;
    v.width = 200;
    v.height = 600;
    v.mainColorIndex = 12;
    v.autoSave = false;
    v.gridOn = false;
    rig.dialogs.paraSet.push_back(v);
    ASSERT_TRUE(rig.shell->acSettingExecute());
    // The dialog is offered the current width, 144.
    EXPECT_EQ(rig.dialogs.paraPresets.back().width, 144);
    EXPECT_EQ(rig.doc().PatternWidth, 200);
    EXPECT_EQ(rig.doc().PatternHeight, 600);
    // 200 plus the same 16 columns as a new pattern gives 216.
    EXPECT_EQ(rig.doc().Canvas.width(), 216);
    EXPECT_TRUE(rig.doc().DocumentModified);
    EXPECT_TRUE(rig.shell->Caption().endsWith(QStringLiteral("[200,600]")));
    ProfileFile ini(rig.path(QStringLiteral("config.ini")));
    const QString b = QStringLiteral("BitmapParameter");
    // RowCount holds the width and ColCount the height; MaxRow holds the canvas width, 216.
    EXPECT_EQ(ini.readInteger(b, QStringLiteral("RowCount")), 200);
    EXPECT_EQ(ini.readInteger(b, QStringLiteral("ColCount")), 600);
    EXPECT_EQ(ini.readInteger(b, QStringLiteral("MaxRow")), 216);
    EXPECT_EQ(ini.readInteger(b, QStringLiteral("MaxCol")), 600);
    EXPECT_EQ(ini.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("MainColorIndex")), 12);
    // A false flag is stored as the string "0".
    EXPECT_EQ(ini.readString(QStringLiteral("SettingParameter"), QStringLiteral("AutoSave")), QStringLiteral("0"));

    // Cancel changes nothing.
    EXPECT_FALSE(rig.shell->acSettingExecute());
    // The paraSet queue is now empty, so the dialog cancels and the width stays 200.
    EXPECT_EQ(rig.doc().PatternWidth, 200);
}

// An empty queue cancels and keeps machine 7. The answer 6 sets the document, the settings and
// Index1F 15.
TEST(MachineType, DialogAnswerSwitchesTheModel)
{
    ShellRig rig;
    rig.newPattern(20, 10, 7);
    rig.shell->MachineTypeExecute();   // cancelled
    EXPECT_EQ(rig.doc().MachineType, 7);
    rig.dialogs.machineType.push_back(6);
    ASSERT_TRUE(rig.shell->MachineTypeExecute());
    EXPECT_EQ(rig.doc().MachineType, 6);
    EXPECT_EQ(rig.doc().Index1F, 15);
    EXPECT_EQ(rig.shell->Settings().MachineType, 6);
}

// A left-button pencil stroke in colour 3 along row 20, from x 10 to 30, must be found in the
// saved file once it is opened again.
TEST(Drawing, PencilStrokeEndsUpInTheSavedFile)
{
    ShellRig rig;
    rig.newPattern(144, 500);
    rig.ctx->SetDrawingColor(3);
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBDot));
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(10, 20));
    for (int x = 11; x <= 30; ++x)
        CanvasMouseMove(*rig.ctx, ssLeft, QPoint(x, 20));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(30, 20));
    const QString file = rig.path(QStringLiteral("Cdf/stroke.hly"));
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveExecute());

    rig.newPattern(20, 20);
    rig.prompts.clear();
    ASSERT_TRUE(rig.shell->OpenFile(file));
    // & 31 keeps the colour code and drops function bits such as 128.
    for (int x = 10; x <= 30; ++x)
        EXPECT_EQ(rig.doc().StitchPlane[20][size_t(x)] & 31, 3) << x;
    // The row below the stroke keeps Index1F.
    EXPECT_EQ(rig.doc().StitchPlane[21][20] & 31, rig.doc().Index1F);
}

// A new pattern drops the undo history of the one before it.
TEST(Drawing, ANewPatternStartsWithoutUndoHistory)
{
    ShellRig rig;
    rig.newPattern(40, 30);
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBDot));
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(3, 3));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(3, 3));
    ASSERT_TRUE(rig.ctx->Undo().CanUndo());
    // Cleared so the save question does not stop the next newPattern.
    rig.doc().DocumentModified = false;
    rig.newPattern(50, 20);
    EXPECT_FALSE(rig.ctx->Undo().CanUndo());
    // Undo with an empty history leaves the new pattern, 50 wide with a 66-wide canvas.
    UndoCommand(*rig.ctx);   // nothing of the old pattern comes back
    EXPECT_EQ(rig.doc().PatternWidth, 50);
    EXPECT_EQ(rig.doc().Canvas.width(), 66);
}

// Import without a pattern gives the open-first message. An 8-bit picture imports at its own size
// unmodified, and exporting it as BMP writes out.bmp without clearing the modified flag.
TEST(Picture, ImportNeedsAPatternAndExportKeepsItUnsaved)
{
    ShellRig rig;
    rig.shell->acImportBmpExecute();
    EXPECT_EQ(rig.prompts.messages().value(0), QStringLiteral("请先打开文件或新建花型！"));

    rig.newPattern(20, 10);
    QImage pic(24, 12, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, 255 - i, i / 2);
    pic.setColorTable(table);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.scanLine(y)[x] = uchar((x + y) % 3);
    const QString bmp = rig.path(QStringLiteral("BMP/three.bmp"));
    ASSERT_TRUE(pic.save(bmp, "BMP"));
    rig.prompts.clear();
    rig.prompts.push(bmp);
    ASSERT_TRUE(rig.shell->acImportBmpExecute());
    EXPECT_EQ(rig.doc().PatternWidth, 24);
    EXPECT_EQ(rig.doc().PatternHeight, 12);
    EXPECT_FALSE(rig.doc().DocumentModified);

    rig.doc().DocumentModified = true;
    const QString out = rig.path(QStringLiteral("BMP/out"));
    rig.prompts.clear();
    rig.prompts.push(out);
    ASSERT_TRUE(rig.shell->acSaveBmpExecute());
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral(".bmp")));
    EXPECT_TRUE(rig.doc().DocumentModified);   // the picture is not the pattern
}

namespace {
// A two-colour 8-bit picture: value 7 on the diagonal (the top-left colour), 3 elsewhere.
QString twoColourBmp(ShellRig& rig, int w, int h)
{
    QImage pic(w, h, QImage::Format_Indexed8);
    // Every entry is black except entry 3, which is white, so the diagonal's 7 is black.
    QVector<QRgb> table(256, qRgb(0, 0, 0));
    table[3] = qRgb(255, 255, 255);
    pic.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.scanLine(y)[x] = uchar(x == y ? 7 : 3);
    const QString bmp = rig.path(QStringLiteral("BMP/two.bmp"));
    EXPECT_TRUE(pic.save(bmp, "BMP"));
    return bmp;
}
}

// Rounds, heel, blend, main shuttle and control sizes set on the old document must all be reset by
// the import.
TEST(Picture, ImportStartsANewDocumentWithoutTheOldKnittingData)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    PatternDocument& d = rig.doc();
    std::array<RoundEntry, 10> rounds{};
    rounds[0] = {0, 19, 0};
    rounds[1] = {2, 5, 3};
    d.SetRoundsTable(rounds);
    d.RoundsCount = 2;
    d.SetHeelSettings({1, 2, 3, 4, 5, 6, 7, 8});
    std::array<PatternData::BlendSet, 8> blends{};
    blends[0][0] = 1;
    blends[0][5] = 1;
    d.SetBlendSets(blends);
    std::array<MainShuttleEntry, 7> shuttle{};
    shuttle[0] = {0x05, 1};
    d.SetMainShuttleSettings(shuttle, {4, 9});
    d.SetControlAreaSizes(80, 90);
    ASSERT_TRUE(d.BlendDefined(1));
    ASSERT_TRUE(d.DocumentModified);

    const QString bmp = twoColourBmp(rig, 24, 12);
    rig.prompts.clear();
    // The answers follow the shell's order: the save question for the modified document, then the
    // file, then the two-colour choice.
    rig.prompts.push(Answer::No);   // do not save the old pattern
    rig.prompts.push(bmp);
    rig.prompts.push(0);            // two-colour choice: elastic
    ASSERT_TRUE(rig.shell->acImportBmpExecute());

    // Only what the picture defines: no rounds, heel, blend or main shuttle.
    EXPECT_EQ(d.RoundsTable, (std::array<RoundEntry, 10>{}));
    EXPECT_EQ(d.RoundsCount, 0);
    EXPECT_EQ(d.HeelParams, (std::array<uint8_t, 8>{}));
    EXPECT_EQ(d.BlendColorCodes, (std::array<std::array<uint8_t, 4>, 8>{}));
    EXPECT_FALSE(d.BlendDefined(1));
    // The blend index name and colour return to their defaults rather than to zero.
    EXPECT_EQ(d.IndexNames[24], QStringLiteral("混合色1"));
    EXPECT_EQ(d.BlendColors[0], qRgb(192, 192, 192));
    EXPECT_EQ(d.MainShuttleConfig, (std::array<MainShuttleEntry, 7>{}));
    EXPECT_EQ(d.MainShuttleParams, (std::array<uint8_t, 2>{}));
    // The control area sizes become 50 and 50, not zero.
    EXPECT_EQ(d.ControlAreaSizes, (std::array<int, 2>{50, 50}));
    EXPECT_FALSE(d.DocumentModified);

    // The elastic marks the second colour (all but the diagonal); every
    // stitch's colour code is "1F", not "1C-1".
    EXPECT_EQ(d.EditLayer, LayerElastic);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(d.StitchPlane[size_t(y)][size_t(x)], uint8_t((x != y ? 128 : 0) | 18)) << x << "," << y;

    // The layer boxes follow the elastic layer: its own box checked and
    // fixed, plating checked but free.
    const LayerBoxes& b = rig.shell->Layers().Boxes();
    EXPECT_TRUE(b.checked[BoxElastic]);
    EXPECT_FALSE(b.enabled[BoxElastic]);
    EXPECT_TRUE(b.checked[BoxPlating]);
    EXPECT_TRUE(b.enabled[BoxPlating]);
    EXPECT_FALSE(b.checked[BoxOverlap]);
    EXPECT_TRUE(b.enabled[BoxOverlap]);
}

TEST(Picture, TwoColourImportIntoEachFunctionLayerKeepsTheColourLayer1F)
{
    // Option 0 is elastic with bit 128, option 1 overlap with bit 64, and option 2 terry with bit
    // 32, each with its own layer box.
    const struct {
        int option;
        int layer;
        uint8_t bit;
        int box;
    } cases[] = {{0, LayerElastic, 128, BoxElastic}, {1, LayerOverlap, 64, BoxOverlap}, {2, LayerTerry, 32, BoxTerry}};
    for (const auto& c : cases) {
        ShellRig rig;
        // Machine 6 gives Index1F 15, so the stitches expected are bit|15.
        rig.newPattern(20, 10, 6);
        ASSERT_EQ(rig.doc().Index1F, 15);
        const QString bmp = twoColourBmp(rig, 24, 12);
        rig.prompts.clear();
        rig.prompts.push(bmp);
        rig.prompts.push(c.option);
        ASSERT_TRUE(rig.shell->acImportBmpExecute()) << c.option;
        EXPECT_EQ(rig.doc().EditLayer, c.layer);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(rig.doc().StitchPlane[size_t(y)][size_t(x)], uint8_t((x != y ? c.bit : 0) | 15))
                    << c.option << " " << x << "," << y;
        const LayerBoxes& b = rig.shell->Layers().Boxes();
        // Of the four boxes, only the chosen layer's box is disabled.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(b.enabled[size_t(k)], k != c.box) << c.option << " box " << k;
    }
}

// A name with another extension gets ".bmp" appended; "kept.BMP" matches without regard to case
// and is kept as typed.
TEST(Picture, ExportWithAnotherExtensionStillGetsBmp)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"final_sock.cdf", "final_sock.cdf.bmp"}, {"plain", "plain.bmp"}, {"kept.BMP", "kept.BMP"}};
    for (const auto& c : cases) {
        rig.prompts.clear();
        rig.prompts.push(rig.path(QStringLiteral("BMP/") + QString::fromLatin1(c.typed)));
        ASSERT_TRUE(rig.shell->acSaveBmpExecute()) << c.typed;
        const QString written = rig.path(QStringLiteral("BMP/") + QString::fromLatin1(c.written));
        EXPECT_TRUE(QFileInfo::exists(written)) << c.written;
        EXPECT_FALSE(QImage(written).isNull()) << c.written;
    }
    // Nothing is written under the typed name itself.
    EXPECT_FALSE(QFileInfo::exists(rig.path(QStringLiteral("BMP/final_sock.cdf"))));
}

TEST(RemovableDrive, MessageWithoutDriveAndCopyWithOne)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString usb = rig.path(QStringLiteral("usb"));
    QDir().mkpath(usb);
    QStringList drives;
    // drives is captured by reference, so adding usb to it later changes what the shell sees.
    rig.shell->RemovableDrives = [&drives] { return drives; };
    rig.prompts.clear();
    // With an empty list the copy is refused with a message.
    EXPECT_FALSE(rig.shell->acSaveUExecute());
    EXPECT_EQ(rig.prompts.messages().value(0), QStringLiteral("未找到可移动硬盘,请确认是否连接好再重新传输!"));

    drives << usb;
    rig.doc().DocumentModified = true;
    rig.prompts.clear();
    // Typed without extension, the file is written as sock.hly.
    rig.prompts.push(QDir(usb).filePath(QStringLiteral("sock")));
    EXPECT_TRUE(rig.shell->acSaveUExecute());
    EXPECT_TRUE(QFileInfo::exists(QDir(usb).filePath(QStringLiteral("sock.hly"))));
    // The copy does not rename the document: its name stays empty, but the modified flag is
    // cleared.
    EXPECT_TRUE(rig.doc().CurrentFileName.isEmpty());
    EXPECT_FALSE(rig.doc().DocumentModified);
}

}

// Two windows on one pattern file: the one whose file the other replaced is
// told when active again (and before it closes), and its save asks first.
TEST(TwoWindows, ASaveOverAPatternChangedOnDiskAsksFirst)
{
    // Each rig has its own folder; b opens a's file by its full path.
    ShellRig a;
    ShellRig b;
    a.newPattern(20, 10);
    const QString file = a.path(QStringLiteral("Cdf/shared.hly"));
    a.prompts.push(file);
    a.prompts.push(kHly);
    ASSERT_TRUE(a.shell->acSaveAsExecute());
    ASSERT_TRUE(b.shell->OpenFile(file));
    b.doc().DocumentModified = true;
    // b writes the same bytes again, and a notices no change.
    ASSERT_TRUE(b.shell->acSaveExecute());   // the same bytes again: nothing changed for a
    a.prompts.clear();
    EXPECT_FALSE(a.shell->NoticeDiskChange());

    b.newPattern(30, 10);
    b.prompts.push(file);
    b.prompts.push(kHly);
    b.prompts.push(Answer::Yes);
    // Yes answers b's replace question, and b's 30-wide pattern now fills the file.
    ASSERT_TRUE(b.shell->acSaveAsExecute());
    const QByteArray theirs = readAll(file);

    // The first notice returns true and marks a as modified, with one message; a second notice
    // returns false.
    EXPECT_TRUE(a.shell->NoticeDiskChange());
    EXPECT_TRUE(a.doc().DocumentModified);
    EXPECT_FALSE(a.shell->NoticeDiskChange());   // said once
    ASSERT_EQ(a.prompts.messages().size(), 1);
    EXPECT_TRUE(a.prompts.messages()[0].startsWith(QDir::toNativeSeparators(file) + QStringLiteral(" 已被其他窗口或程序修改")));

    // Cancel: nothing written.
    a.prompts.clear();
    // Cancel to the YesNoCancel question writes nothing.
    a.prompts.push(Answer::Cancel);
    EXPECT_FALSE(a.shell->acSaveExecute());
    EXPECT_EQ(readAll(file), theirs);
    ASSERT_EQ(a.prompts.calls.size(), 1u);
    EXPECT_EQ(a.prompts.calls[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_TRUE(a.prompts.calls[0].text.startsWith(QDir::toNativeSeparators(file) + QStringLiteral(" 在本窗口打开或保存之后")));
    // No: saved under another name.
    a.prompts.clear();
    // No leads to save as under mine.hly, leaving the shared file alone.
    a.prompts.push(Answer::No);
    a.prompts.push(a.path(QStringLiteral("Cdf/mine")));
    a.prompts.push(kHly);
    EXPECT_TRUE(a.shell->acSaveExecute());
    EXPECT_EQ(readAll(file), theirs);
    EXPECT_EQ(a.doc().CurrentFileName, a.path(QStringLiteral("Cdf/mine.hly")));
    EXPECT_FALSE(a.doc().DocumentModified);

    // Yes: replaced.
    ASSERT_TRUE(a.shell->OpenFile(file));
    b.newPattern(40, 10);
    b.prompts.push(file);
    b.prompts.push(kHly);
    b.prompts.push(Answer::Yes);
    ASSERT_TRUE(b.shell->acSaveAsExecute());
    a.prompts.clear();
    a.prompts.push(Answer::Yes);
    a.doc().DocumentModified = true;
    // a, which reopened the file holding b's 30-wide pattern, answers Yes and writes it back over
    // b's 40-wide one.
    EXPECT_TRUE(a.shell->acSaveExecute());
    EXPECT_EQ(a.doc().PatternWidth, 30);
    EXPECT_EQ(readAll(file).size(), theirs.size());   // a's 30-wide pattern, not b's 40-wide one

    // A window that did not notice before closing asks to save.
    b.newPattern(20, 10);
    b.prompts.push(file);
    b.prompts.push(kHly);
    b.prompts.push(Answer::Yes);
    ASSERT_TRUE(b.shell->acSaveAsExecute());
    a.prompts.clear();
    a.prompts.push(Answer::Cancel);
    // a never called NoticeDiskChange after b's last write, yet closing still asks the save
    // question once; Cancel keeps it open.
    EXPECT_FALSE(a.shell->CloseQuery());
    EXPECT_EQ(countAsks(a.prompts, kSaveQuestion), 1);
}
