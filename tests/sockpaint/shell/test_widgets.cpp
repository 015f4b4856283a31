// The main window and the dialogs on the offscreen platform, found by the
// object names of their controls; the colour button's painting and events.

#include "tests/sockpaint/app/AppTestSupport.h"
#include "tests/sockpaint/document/DocTestSupport.h"

#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "common/widgets/ColorButton.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PatternLimits.h"
#include "sockpaint/document/untColorMan.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/knitting/widgets/untjxchoose.h"
#include "sockpaint/knitting/widgets/untColorsSetting.h"
#include "sockpaint/knitting/ColorConfig.h"
#include "sockpaint/shell/mainunt.h"
#include "sockpaint/shell/untParaSet.h"
#include "sockpaint/shell/untSetWH.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetAction>
#include <QDockWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

// Makes one QApplication for the whole test binary and never deletes it, so every later call, and
// every test after the first, finds the existing instance and returns at once.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives; locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "test_pattern_shell";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

namespace {

// Gives each test a main window whose application path points at a fresh temporary directory. The
// rig is owned by the test and torn down in reverse.
struct WindowRig {
    explicit WindowRig(const QString& config = QString())
    {
        EnsureApplication();
        // The override is set before the window is built, so everything the window finds through
        // AppPaths lands in the temporary directory and not in a real install.
        AppPaths::setAppPathOverride(dir.path());
        // An empty config writes no file at all. A non-empty one is written to config.ini before
        // TMainfrm exists, so the file is already there when the window starts up.
        if (!config.isEmpty()) {
            QFile f(dir.filePath(QStringLiteral("config.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(config.toUtf8());
        }
        // Built in the body, after dir and prompts exist, because it takes the directory's path
        // and a pointer to the scripted prompts.
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~WindowRig()
    {
        // The window is destroyed first, while the path override still points at the temporary
        // directory. Only then is the override cleared, and dir, declared first, is removed last.
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    // A new 20 x 10 pattern through the window's own command.
    void dialogs_newPattern()
    {
        // Width and height are set before CreateBlankDocument, which makes the blank pattern at
        // that size. The canvas is bound only after the document exists.
        w->Shell().Document().PatternWidth = 20;
        w->Shell().Document().PatternHeight = 10;
        w->Shell().Document().CreateBlankDocument();
        w->Shell().Context().BindCanvas();
        w->Shell().SelectColourLayer();
    }
    // Looks up a descendant by object name and type, searching recursively. It yields nullptr when
    // no child of that type has the name, which is what the EXPECT_NE checks rely on.
    template <class T> T* find(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

// Checks the startup state by object name: tool buttons, layer colour buttons, check boxes, combo
// entry counts, the 50 colour-bar buttons, status panels, actions and their shortcuts.
TEST(MainWindow, StartsWithEveryPanelAndNamedControl)
{
    WindowRig r;
    ASSERT_TRUE(r.w->StartupOk());
    EXPECT_EQ(r.w->windowTitle(), QStringLiteral("vu科技花型编辑器"));
    for (const char* name : {"TBMove", "TBSelect", "TBpick", "TBFill", "TBChangeColor", "TBDot", "TBLine",
                             "TBHorVerLine", "TBBezier", "TBEllipse", "TBCircle", "TBRectangle", "TBPolygon",
                             "dxBarButton71", "dxBarButton72", "TBText"})
        EXPECT_NE(r.find<QToolButton>(name), nullptr) << name;
    for (const char* name : {"cxButtonts", "cxButtonxj", "cxButtoncs", "cxButtonlm", "cxButtonhg", "cxButtonzs",
                             "BtnWriteColor", "groundcolor"})
        EXPECT_NE(r.find<TColorButton>(name), nullptr) << name;
    for (const char* name : {"ckbts", "ckbxj", "ckbcs", "ckblm", "ckball", "ckbfill"})
        EXPECT_NE(r.find<QCheckBox>(name), nullptr) << name;
    EXPECT_EQ(r.find<QComboBox>("Dxwidth")->count(), 10);
    EXPECT_EQ(r.find<QComboBox>("CBZoomRate")->count(), 30);
    EXPECT_NE(r.find<QWidget>("viewimage"), nullptr);
    EXPECT_NE(r.find<QWidget>("ZoomImage"), nullptr);
    // The colour bar is addressed by position 0 to 49; every slot must hold a button even before a
    // pattern exists.
    for (int j = 0; j < 50; ++j)
        EXPECT_NE(r.w->ColorButton(j), nullptr);
    // Positions and tags differ: position 10 holds tag 4 and position 4 holds tag 18 under the
    // default settings. ShownLayerButtonsFollowTheSettings sees position 4 get another tag under
    // another machine setting.
    EXPECT_EQ(r.w->ColorButton(10)->Tag(), 4);
    EXPECT_EQ(r.w->ColorButton(4)->Tag(), 18);
    EXPECT_EQ(r.find<QLabel>("StatusPanel3")->text(), QStringLiteral("Help"));
    EXPECT_EQ(r.find<QLabel>("StatusPanel0")->width(), 100);
    for (const char* name : {"acNew", "acOpen", "acImportBmp", "acSave", "acSaveAs", "acSaveBmp", "acSaveU",
                             "acSetting", "acExit", "dxBarButton67", "mnUndo", "mnRedo"})
        EXPECT_NE(r.find<QAction>(name), nullptr) << name;
    EXPECT_EQ(r.find<QAction>("acNew")->text(), QStringLiteral("新建(&N)..."));
    EXPECT_EQ(r.find<QAction>("acNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(r.find<QAction>("acImportBmp")->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    EXPECT_EQ(r.find<QAction>("dxBarButton8")->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(r.find<QAction>("dxBarButton9")->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST(MainWindow, ShownLayerButtonsFollowTheSettings)
{
    // Csshow, Hgshow and Zsshow decide which layer buttons are shown, and Jxchoose picks the
    // machine type. The settings are read from the config written by the rig.
    WindowRig r(QStringLiteral("[SettingParameter]\nCsshow=1\nHgshow=0\nZsshow=1\nJxchoose=6\n"));
    // Shown first, because isVisible is only true for widgets whose window is on screen.
    r.w->show();
    EXPECT_TRUE(r.find<QWidget>("cxButtoncs")->isVisible());
    EXPECT_FALSE(r.find<QWidget>("cxButtonhg")->isVisible());
    EXPECT_TRUE(r.find<QWidget>("cxButtonzs")->isVisible());
    // A 6F machine has no sixth feeder, and 1F sits at 15.
    EXPECT_FALSE(r.w->ColorButton(21)->isVisible());
    EXPECT_EQ(r.w->ColorButton(4)->Tag(), 15);
    // Triggering btnhg shows the hidden layer button, and the later read of config.ini shows the
    // new value was written back.
    r.find<QAction>("btnhg")->trigger();
    EXPECT_TRUE(r.find<QWidget>("cxButtonhg")->isVisible());
    // Cleared so the close below runs with no unsaved pattern.
    r.w->Shell().Document().DocumentModified = false;
    r.w->close();
    // Read after close(), so the file reflects what the window wrote on its way down; Jxchoose is
    // still 6, written back unchanged.
    ProfileFile ini(r.dir.filePath(QStringLiteral("config.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("SettingParameter"), QStringLiteral("Hgshow")), QStringLiteral("1"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("Jxchoose")), 6);
}

// Clicking cxButtonxj switches the edit layer to LayerElastic. It checks and locks its own box,
// clears ckbts, greys its own button face, and swaps the colour bar to the swatch set of that
// layer.
TEST(MainWindow, LayerButtonSwitchesLayerAndBoxes)
{
    WindowRig r;
    r.w->show();
    PaintShell& s = r.w->Shell();
    s.Document().PatternWidth = 20;
    s.Document().PatternHeight = 10;
    s.Document().CreateBlankDocument();
    s.Context().BindCanvas();
    s.SelectColourLayer();
    QTest::mouseClick(r.find<QWidget>("cxButtonxj"), Qt::LeftButton);
    EXPECT_EQ(s.Document().EditLayer, LayerElastic);
    auto* xj = r.find<QCheckBox>("ckbxj");
    EXPECT_TRUE(xj->isChecked());
    EXPECT_FALSE(xj->isEnabled());
    EXPECT_FALSE(r.find<QCheckBox>("ckbts")->isChecked());
    EXPECT_EQ(r.find<TColorButton>("cxButtonxj")->BackColor(), QColor(192, 192, 192));
    EXPECT_EQ(r.find<TColorButton>("cxButtonts")->BackColor(), QColor(Qt::white));
    EXPECT_TRUE(r.w->ColorButton(0)->isVisible());    // the elastic swatch
    EXPECT_FALSE(r.w->ColorButton(6)->isVisible());   // feeder shades hidden
    EXPECT_EQ(r.find<TColorButton>("BtnWriteColor")->Tag(), 128);
}

// Without a pattern, a drawing tool is refused with a message and the hand stays pressed. With
// one, the tool is taken, and Escape returns to ToolNone and the hand button.
TEST(MainWindow, ToolButtonsNeedAPatternAndEscReturnsToTheHand)
{
    WindowRig r;
    r.w->show();
    auto* dot = r.find<QToolButton>("TBDot");
    dot->click();
    // QList::value(0) gives an empty string when no message was recorded, so this fails rather
    // than crashes if the prompt never came.
    EXPECT_EQ(r.prompts.messages().value(0), QStringLiteral("请先打开文件或新建花型！"));
    EXPECT_TRUE(r.find<QToolButton>("TBMove")->isChecked());

    r.dialogs_newPattern();
    dot->click();
    EXPECT_TRUE(dot->isChecked());
    EXPECT_EQ(r.w->Context().Tools().CurrentToolId(), int(ToolDot));
    QTest::keyClick(r.w.get(), Qt::Key_Escape);
    EXPECT_EQ(r.w->Context().Tools().CurrentToolId(), int(ToolNone));
    EXPECT_TRUE(r.find<QToolButton>("TBMove")->isChecked());
    // Zoom keys, twice in a row: each press counts once.
    auto* zoom = r.find<QComboBox>("CBZoomRate");
    // Measured from the current index, so the test does not depend on which zoom the window starts
    // at.
    const int before = zoom->currentIndex();
    QTest::keyClick(r.w.get(), Qt::Key_Plus);
    QTest::keyClick(r.w.get(), Qt::Key_Plus);
    EXPECT_EQ(zoom->currentIndex(), before + 2);
    QTest::keyClick(r.w.get(), Qt::Key_Minus);
    EXPECT_EQ(zoom->currentIndex(), before + 1);
}

// Keys, layer buttons, check boxes, visible colour buttons and view actions are all exercised with
// no pattern open. Only TFView may answer, and it must not leave itself checked or open a
// document.
TEST(MainWindow, EverythingIsSafeWithoutAPattern)
{
    WindowRig r;
    r.w->show();
    // The braced list deduces int, so each key is cast back to Qt::Key for keyClick.
    for (int key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Escape, Qt::Key_Left, Qt::Key_F6, Qt::Key_F5})
        QTest::keyClick(r.w.get(), Qt::Key(key));
    for (const char* name : {"cxButtonts", "cxButtonxj", "cxButtonlm", "ckbts", "ckbxj", "ckball"})
        QTest::mouseClick(r.find<QWidget>(name), Qt::LeftButton);
    // Only visible buttons are clicked; hidden ones are skipped.
    for (int j = 0; j < 50; ++j)
        if (r.w->ColorButton(j)->isVisible())
            QTest::mouseClick(r.w->ColorButton(j), Qt::LeftButton);
    for (const char* name : {"TBGridOn", "bigCursor", "maroon1", "btncs"})
        r.find<QAction>(name)->trigger();
    // Every input so far must have passed silently: no prompt was recorded.
    EXPECT_TRUE(r.prompts.messages().isEmpty());
    r.find<QAction>("TFView")->trigger();
    EXPECT_EQ(r.prompts.messages().value(0), QStringLiteral("请先打开文件或新建花型！"));
    EXPECT_FALSE(r.find<QAction>("TFView")->isChecked());
    EXPECT_FALSE(r.w->Shell().Document().DocumentOpen);
}

// The pattern is saved through a ShellRig into its own directory, then opened by path in a
// separate window rig. The block scope ends both rigs, and with them their temporary directories,
// before the test returns.
TEST(MainWindow, OpensAPatternFromTheCommandLine)
{
    QString file;
    {
        ShellRig rig;
        rig.newPattern(33, 44);
        file = rig.path(QStringLiteral("Cdf/cmd.hly"));
        // acSaveAsExecute takes two scripted answers in this order: the file name, then the chosen
        // filter.
        rig.prompts.push(file);
        rig.prompts.push(QStringLiteral("HLY (*.hly *.Hly *.HLY)"));
        ASSERT_TRUE(rig.shell->acSaveAsExecute());
        WindowRig r;
        ASSERT_TRUE(r.w->OpenFromCommandLine(file));
        // The title joins the base name, the native form of the path and the pattern size in
        // brackets, here 33 by 44. It has no trailing " *" because the pattern was just opened.
        EXPECT_EQ(r.w->windowTitle(),
                  QStringLiteral("vu科技花型编辑器 - ") + QDir::toNativeSeparators(file) + QStringLiteral("[33,44]"));
        EXPECT_EQ(r.find<QComboBox>("CBZoomRate")->currentText(), QStringLiteral("5x1"));
        // A missing file returns false and leaves the loaded 33-wide pattern in place.
        EXPECT_FALSE(r.w->OpenFromCommandLine(r.dir.filePath(QStringLiteral("missing.hly"))));
        EXPECT_EQ(r.w->Shell().Document().PatternWidth, 33);
    }
}

// After a pattern is opened the pressed hand button is also the tool that
// gets the next press, and the bar's undo buttons agree with the menu.
TEST(MainWindow, OpeningAPatternReturnsToTheHandTool)
{
    // The file is written once and then reopened inside the loop, so each tool starts from the
    // same saved pattern.
    ShellRig rig;
    rig.newPattern(30, 20);
    const QString file = rig.path(QStringLiteral("Cdf/hand.hly"));
    rig.prompts.push(file);
    rig.prompts.push(QStringLiteral("HLY (*.hly *.Hly *.HLY)"));
    ASSERT_TRUE(rig.shell->acSaveAsExecute());

    WindowRig r;
    r.w->show();
    PatternDocument& doc = r.w->Shell().Document();
    ASSERT_TRUE(r.w->OpenFromCommandLine(file));
    // Done for two tools. Each one draws at (12, 12) so that undo becomes enabled, then the same
    // file is reopened over it.
    for (const char* name : {"TBDot", "dxBarButton72"}) {
        r.find<QToolButton>(name)->click();
        // ASSERT stops the loop at once if the tool button did not take, since the later checks
        // would be meaningless.
        ASSERT_NE(r.w->Context().Tools().CurrentToolId(), int(ToolNone)) << name;
        QTest::mouseClick(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(12, 12));
        ASSERT_TRUE(r.find<QAction>("TBUndo")->isEnabled()) << name;

        ASSERT_TRUE(r.w->OpenFromCommandLine(file));
        EXPECT_EQ(r.w->Context().Tools().CurrentToolId(), int(ToolNone)) << name;
        EXPECT_EQ(r.w->Context().CanvasMode, cmHand) << name;
        EXPECT_TRUE(r.find<QToolButton>("TBMove")->isChecked()) << name;
        // Radiofx is expected hidden once the window is back on the hand tool.
        EXPECT_FALSE(r.find<QWidget>("Radiofx")->isVisible()) << name;
        EXPECT_FALSE(r.find<QAction>("TBUndo")->isEnabled()) << name;
        EXPECT_FALSE(r.find<QAction>("mnUndo")->isEnabled()) << name;

        // A copy taken after reopening; the second click at the same point must leave the canvas
        // identical to it.
        const QImage before = doc.Canvas.copy();
        QTest::mouseClick(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(doc.Canvas, before) << name;   // no dot, no added row
        EXPECT_FALSE(doc.DocumentModified) << name;
    }
}

TEST(MainWindow, ASettingsResizeCanBeUndoneFromTheBar)
{
    WindowRig r;
    r.w->show();
    r.dialogs_newPattern();   // 20 x 10
    PatternDocument& doc = r.w->Shell().Document();
    // The zero-delay timer fires inside the modal event loop that acSetting starts. There it finds
    // the TParaSet through activeModalWidget and accepts it with the width changed to 30. If no
    // TParaSet is modal when it fires, it does nothing and the ASSERT below fails.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<TParaSet*>(QApplication::activeModalWidget())) {
            ParaSetValues v = d->values();
            v.width = 30;
            d->setValues(v);
            d->accept();
        }
    });
    r.find<QAction>("acSetting")->trigger();
    ASSERT_EQ(doc.PatternWidth, 30);
    EXPECT_TRUE(r.w->windowTitle().endsWith(QStringLiteral("[30,10] *"))) << r.w->windowTitle().toStdString();
    auto* bar = r.find<QAction>("TBUndo");
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(r.find<QAction>("mnUndo")->isEnabled());
    // The undo is fired from the bar's TBUndo action, while the menu's mnUndo is only checked for
    // being enabled, so both entries have to follow the same history.
    bar->trigger();
    EXPECT_EQ(doc.PatternWidth, 20);
    EXPECT_EQ(doc.Canvas.width(), 36);
    // The title follows the undo at once, not at the next save: back at the
    // new pattern as it was made, nothing is unsaved.
    EXPECT_TRUE(r.w->windowTitle().endsWith(QStringLiteral("[20,10]"))) << r.w->windowTitle().toStdString();
    EXPECT_TRUE(r.find<QAction>("TBRedu")->isEnabled());
    EXPECT_TRUE(r.find<QAction>("mnRedo")->isEnabled());
    // Redo from the menu restores width 30, and the unsaved mark comes back with it.
    r.find<QAction>("mnRedo")->trigger();
    EXPECT_TRUE(r.w->windowTitle().endsWith(QStringLiteral("[30,10] *"))) << r.w->windowTitle().toStdString();
}

TEST(MainWindow, TitleMarkShowsOnlyAChangeAgainstTheSavedPattern)
{
    WindowRig r;
    r.w->show();
    r.dialogs_newPattern();
    // A title ending in " *" is the sign of unsaved change.
    auto marked = [&] { return r.w->windowTitle().endsWith(QStringLiteral(" *")); };
    ASSERT_FALSE(marked()) << r.w->windowTitle().toStdString();

    r.find<QAbstractButton>("TBSelect")->click();
    // A click with the selection tool still makes an undo step, yet the title must stay unmarked
    // because no cell changed.
    QTest::mouseClick(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(r.find<QAction>("TBUndo")->isEnabled());
    EXPECT_FALSE(marked()) << "a selection click changes nothing";

    r.find<QAbstractButton>("TBDot")->click();
    // A dot that changes a cell: a new pattern draws in its ground colour,
    // and the pattern (20 x 10 at zoom 1) ends above the first click's row.
    r.w->Context().SetDrawingColor(r.w->ColorButton(7)->Tag());
    QTest::mouseClick(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(marked());
    r.find<QAction>("TBUndo")->trigger();
    // Two undos are needed: one for the dot and one for the selection step before it. Only then is
    // the history back at the saved state.
    r.find<QAction>("TBUndo")->trigger();   // and the selection click's step
    EXPECT_FALSE(marked()) << r.w->windowTitle().toStdString();
    // Two redos replay both steps, and the mark must return with the dot.
    r.find<QAction>("TBRedu")->trigger();
    r.find<QAction>("TBRedu")->trigger();
    EXPECT_TRUE(marked());
}

// Checks that the recent-file combo shows the saved pattern and keeps showing it after a picture
// is exported. It also checks that redo answers three common key sequences.
TEST(MainWindow, RecentBoxNamesTheOpenFileAndRedoAnswersTheCommonKeys)
{
    WindowRig r;
    r.w->show();
    r.dialogs_newPattern();
    PaintShell& shell = r.w->Shell();
    const QString file = r.dir.filePath(QStringLiteral("Cdf/box.hly"));
    r.prompts.push(file);
    r.prompts.push(QStringLiteral("HLY (*.hly *.Hly *.HLY)"));
    ASSERT_TRUE(shell.acSaveAsExecute());
    auto* box = r.find<QComboBox>("cbReopen");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), file);
    EXPECT_FALSE(r.w->windowTitle().endsWith(QStringLiteral("*")));
    // An exported picture shows in the list at once; the box keeps naming
    // the pattern that is open.
    const QString picture = r.dir.filePath(QStringLiteral("BMP/box.bmp"));
    r.prompts.push(picture);
    ASSERT_TRUE(shell.acSaveBmpExecute());
    // The exported picture is the newer entry, at index 0, with the pattern at index 1.
    // currentText still names the pattern, not the entry last added.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), picture);
    EXPECT_EQ(box->currentText(), file);

    // shortcuts() returns the full list, not just the primary; each of the three sequences must be
    // in it.
    const QList<QKeySequence> keys = r.find<QAction>("mnRedo")->shortcuts();
    for (const char* k : {"Ctrl+R", "Ctrl+Y", "Ctrl+Shift+Z"})
        EXPECT_TRUE(keys.contains(QKeySequence(QString::fromLatin1(k)))) << k;
    EXPECT_EQ(r.find<QAction>("acZoomFit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
}

TEST(MainWindow, FitsA1024By768ScreenWithEveryToolBarEntryShown)
{
    // Run twice: once with the default config, and once in English with the three extra layer
    // buttons shown, the longer-captioned case.
    for (const char* config : {"", "[Langule]\nEnglangule=1\n[SettingParameter]\nCsshow=1\nHgshow=1\nZsshow=1\n"}) {
        WindowRig r(QString::fromLatin1(config));
        r.w->show();
        r.dialogs_newPattern();
        // Layout settles only after pending events are processed, so size hints and the resize are
        // read after it.
        QApplication::processEvents();
        // Nothing forces the window wider or taller than the screen.
        EXPECT_LE(r.w->minimumSizeHint().width(), 1024) << config;
        EXPECT_LE(r.w->minimumSizeHint().height(), 768) << config;
        r.w->resize(1024, 768);
        QApplication::processEvents();
        EXPECT_EQ(r.w->width(), 1024) << config;
        // The main bar's entries all fit (icons alone when captions would not).
        auto* bar = r.find<QToolBar>("dxBarManager1Bar1");
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->sizeHint().width(), 1024) << config;
        for (QAction* a : bar->actions()) {
            // Separators and widget actions are skipped, since they carry no icon of their own.
            // Every other entry must have one, so the bar can fall back to icons alone.
            if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) {
                EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            }
        }
        // The colour bar scrolls instead of being cut.
        auto* colours = r.find<QScrollArea>("ColorBarScroll");
        ASSERT_NE(colours, nullptr);
        // Either the scroll area has horizontal room to scroll, or its content already fits in the
        // area's width.
        EXPECT_TRUE(colours->horizontalScrollBar()->maximum() > 0 || colours->widget()->width() <= colours->width());
        // The scroll area must be at least as tall as its content, so a row of buttons is never
        // cut vertically.
        EXPECT_GE(colours->height(), colours->widget()->height());
    }
}

TEST(MainWindow, StatusFollowsTheToolEscClearsItAndTheDrawingColourIsMarked)
{
    WindowRig r;
    r.w->show();
    r.dialogs_newPattern();
    // StatusPanel4 carries the tool's help text and StatusPanel1 a size readout; both must be
    // found before any text is read.
    auto* help = r.find<QLabel>("StatusPanel4");
    auto* size = r.find<QLabel>("StatusPanel1");
    ASSERT_TRUE(help && size);
    r.find<QToolButton>("TBRectangle")->click();
    EXPECT_TRUE(help->text().startsWith(QStringLiteral("矩形"))) << help->text().toStdString();
    // A tool without instructions shows its name, not the last tool's help.
    r.find<QToolButton>("TBMove")->click();
    EXPECT_EQ(help->text(), QStringLiteral("手型"));
    r.find<QToolButton>("TBRectangle")->click();
    // A full press, move and release drag on the zoomed canvas, so the status panels have
    // something to clear when Escape comes.
    QTest::mousePress(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(r.w->ZoomImage(), QPoint(60, 40));
    QTest::mouseRelease(r.w->ZoomImage(), Qt::LeftButton, {}, QPoint(60, 40));
    QTest::keyClick(r.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_TRUE(size->text().isEmpty());

    // Exactly one button of the bar wears the mark: the drawing colour's.
    r.w->Context().SetDrawingColor(r.w->ColorButton(7)->Tag());
    // Counts the marked buttons over all 50 positions; the null check keeps an empty slot from
    // crashing the loop.
    int marked = 0;
    for (int j = 0; j < 50; ++j)
        if (r.w->ColorButton(j) && r.w->ColorButton(j)->isMarked())
            ++marked;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(r.w->ColorButton(7)->isMarked());
}

TEST(MainWindow, DoubleClickOnAFeederButtonEditsItsColour)
{
    WindowRig r;
    r.w->show();
    // Position 6 carries tag 0, and the ASSERT pins that, since the palette and feeder-colour
    // checks below look at index 0.
    TColorButton* b = r.w->ColorButton(6);   // 1C-1
    ASSERT_EQ(b->Tag(), 0);
    // The queued colour answers the colour prompt that the double-click opens.
    r.prompts.push(QColor(1, 2, 3));
    QTest::mouseDClick(b, Qt::LeftButton);
    // One edit has to reach three places: the context's palette entry, the button's face, and the
    // document's FeederColors[0].
    EXPECT_EQ(QColor(r.w->Context().Palette().GetRgb(0)), QColor(1, 2, 3));
    EXPECT_EQ(b->BackColor(), QColor(1, 2, 3));
    EXPECT_EQ(QColor(r.w->Shell().Document().FeederColors[0]), QColor(1, 2, 3));
}

TEST(MainWindow, EnglishInterface)
{
    WindowRig r(QStringLiteral("[Langule]\nEnglangule=1\n"));
    EXPECT_EQ(r.w->windowTitle(), QStringLiteral("Rariv Technology Graphics Editor"));
    EXPECT_EQ(r.find<QCheckBox>("ckbxj")->text(), QStringLiteral("Elastic"));
    // Constructed with true, the dialogs give the English titles checked here; constructed with
    // false, as NewPatternDialogReturnsItsValues does, the title is the Chinese one.
    TfrmSetWH setwh(true);
    EXPECT_EQ(setwh.windowTitle(), QStringLiteral("New"));
    Tfrmjxchoose jx(true);
    EXPECT_EQ(jx.windowTitle(), QStringLiteral("Machine Type"));
}

TEST(Dialogs, NewPatternDialogReturnsItsValues)
{
    EnsureApplication();
    TfrmSetWH dlg(false);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建花型尺寸..."));
    // The third argument is the machine type, read back through machineType() below.
    dlg.setValues(144, 500, 6);
    auto* w = dlg.findChild<QSpinBox*>(QStringLiteral("edtWidth"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->maximum(), 5000);
    EXPECT_EQ(w->singleStep(), 10);
    // QSpinBox clamps an out-of-range value to its maximum, so 9000 is stored as 5000 and
    // patternWidth reports that.
    w->setValue(9000);   // kept in range
    EXPECT_EQ(dlg.patternWidth(), 5000);
    EXPECT_EQ(dlg.machineType(), 6);
    dlg.findChild<QAbstractButton*>(QStringLiteral("rb7F"))->click();
    EXPECT_EQ(dlg.machineType(), 7);
}

TEST(Dialogs, SettingsValidation)
{
    EnsureApplication();
    ParaSetValues v;
    // A default ParaSetValues passes validation: an empty string means no error.
    EXPECT_TRUE(TParaSet::validate(v).isEmpty());
    v.width = 0;
    EXPECT_EQ(TParaSet::validate(v), QStringLiteral("花型宽度输入有误，请检查！"));
    v.width = 10;
    // 5001 is one past PatternLimits::MaxSize, so the height message is returned. The width was
    // first put back to 10 so that its own message does not come first.
    v.height = 5001;
    EXPECT_EQ(TParaSet::validate(v), QStringLiteral("花型高度输入有误，请检查！"));
    ScriptedPrompts p;
    // The dialog takes the prompts by reference, so p is declared before it and outlives it.
    TParaSet dlg(false, p);
    v.height = 70;
    v.savePath = QStringLiteral("/data/Cdf");
    dlg.setValues(v);
    EXPECT_EQ(dlg.values().height, 70);
    EXPECT_EQ(dlg.values().savePath, QStringLiteral("/data/Cdf"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("参数设置"));
}

// Every place that takes a pattern size keeps to the same range: the two
// dialogs' spin boxes, the settings check, the settings command and the reader.
TEST(PatternSizeLimit, DialogsSettingsAndReaderAgree)
{
    EnsureApplication();
    EXPECT_EQ(PatternLimits::MinSize, 1);
    EXPECT_EQ(PatternLimits::MaxSize, 5000);
    // Each case pairs a size with whether every entry point should take it. Both ends of the
    // range, 1 and 5000, are accepted, and the values just outside, 0 and 5001, are refused.
    struct Case {
        int size;
        bool accepted;
    };
    const Case cases[] = {{5000, true}, {1, true}, {5001, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // New dialogs per case, so a value clamped in one case cannot carry into the next.
        TfrmSetWH setwh(false);
        ScriptedPrompts p;
        TParaSet para(false, p);
        for (QDialog* dlg : {static_cast<QDialog*>(&setwh), static_cast<QDialog*>(&para)}) {
            for (const char* name : {"edtWidth", "edtHeight"}) {
                auto* spin = dlg->findChild<QSpinBox*>(QString::fromLatin1(name));
                ASSERT_NE(spin, nullptr) << name;
                spin->setValue(c.size);
                // Spin boxes clamp instead of refusing, so an out-of-range size shows up as a
                // stored value that differs from the one set.
                EXPECT_EQ(spin->value() == c.size, c.accepted) << name;
            }
        }

        ParaSetValues v;
        v.width = c.size;
        EXPECT_EQ(TParaSet::validate(v).isEmpty(), c.accepted);
        // Width is reset to a valid 10 before the height is tested, so only the height can make
        // validate fail.
        v.width = 10;
        v.height = c.size;
        EXPECT_EQ(TParaSet::validate(v).isEmpty(), c.accepted);

        // The settings command checks the values again before it resizes.
        ShellRig rig;
        rig.newPattern(20, 10);
        ParaSetValues s;
        s.width = c.size;
        s.height = 3;
        s.autoSave = false;
        // The queued values stand in for the settings dialog's answer, and acSettingExecute
        // consumes them. For a refused size the command returns false and the width stays 20.
        rig.dialogs.paraSet.push_back(s);
        EXPECT_EQ(rig.shell->acSettingExecute(), c.accepted);
        EXPECT_EQ(rig.doc().PatternWidth, c.accepted ? c.size : 20);

        // A file of that width: read when in range, refused otherwise.
        DocEnv e;
        // An out-of-range pattern cannot be built, so a valid 8-wide one is encoded instead and
        // its bytes are patched afterwards.
        e.blank(c.accepted ? c.size : 8, 2);
        QByteArray bytes = EncodePatternFile(e.doc, e.palette, QStringLiteral("w.cdf"));
        if (!c.accepted) {
            // Appends 2*(size+4)*2 zero bytes, which is 20020 for 5001 and 16 for 0. Bytes 22 and
            // 23 are then overwritten with the size, low byte first.
            bytes += QByteArray(2 * (c.size + 4) * 2, '\0');
            bytes[22] = char(c.size & 0xFF);
            bytes[23] = char(c.size >> 8);
        }
        const QString file = e.path(QStringLiteral("w.cdf"));
        ASSERT_TRUE(writeFile(file, bytes));
        DocEnv r;
        // The target is first made 5 by 3, so a refused read can be seen leaving the width at 5.
        r.blank(5, 3);
        QString error;
        EXPECT_EQ(ReadPatternFile(r.doc, file, &error), c.accepted) << error.toStdString();
        EXPECT_EQ(r.doc.PatternWidth, c.accepted ? c.size : 5);
        // The message is checked only for the too-large case; the zero case is checked only
        // through the false return.
        if (c.size > PatternLimits::MaxSize) {
            EXPECT_EQ(error, QStringLiteral("花型超过5000×5000针，无法打开！"));
        }
    }
}

TEST(ColorButton, DoubleClickHoverAndPressedLook)
{
    EnsureApplication();
    // A standalone button, neither shown nor parented, so its painting can be grabbed without a
    // window.
    TColorButton b(QStringLiteral("A"));
    b.resize(40, 24);
    b.setBackColor(QColor(10, 20, 30));
    b.setHoverColor(QColor(200, 0, 0));
    int dbl = 0;
    QObject::connect(&b, &TColorButton::OnDblClick, [&dbl] { ++dbl; });
    QTest::mouseDClick(&b, Qt::LeftButton);
    // The right-button double-click must not count; only the left one emits OnDblClick.
    QTest::mouseDClick(&b, Qt::RightButton);
    EXPECT_EQ(dbl, 1);

    // A synthetic enter event, sent straight to the button, stands in for the pointer moving onto
    // it.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &e);
    // Without setHoverHighlight the face stays at the back colour even while hovered.
    EXPECT_EQ(b.faceColor(), QColor(10, 20, 30));   // hover changes nothing by default
    b.setHoverHighlight(true);
    EXPECT_EQ(b.faceColor(), QColor(200, 0, 0));

    b.setHoverHighlight(false);
    const QImage up = b.grab().toImage();
    b.setDown(true);
    const QImage down = b.grab().toImage();
    // Pixel (30, 4) lies inside the face of the raised button and must show the back colour. Pixel
    // (0, 12), on the left edge of the pressed button, must show the dark frame.
    EXPECT_EQ(QColor(up.pixel(30, 4)), QColor(10, 20, 30));
    EXPECT_EQ(QColor(down.pixel(0, 12)), QColor(64, 64, 64));   // the shadow frame
    EXPECT_NE(up, down);
}

}

TEST(MainWindow, ColourPopupProtectsAndMarksTheButton)
{
    WindowRig r;
    r.dialogs_newPattern();
    // The test reads the button's tag rather than assuming it, and that index is then checked in
    // the colour manager.
    TColorButton* b = r.w->ColorButton(7);   // feeder colour 1 of 1C
    const int index = b->Tag();
    // Emitting the signal directly opens the popup without a real right-click. PMColor is then
    // found among the window's children.
    emit b->customContextMenuRequested(QPoint(2, 2));
    auto* menu = r.find<QMenu>("PMColor");
    ASSERT_NE(menu, nullptr);
    auto* protect = r.find<QAction>("SetProtectColor");
    ASSERT_NE(protect, nullptr);
    EXPECT_FALSE(protect->isChecked());
    EXPECT_TRUE(r.find<QAction>("ChangeColorIndex")->isEnabled());
    protect->trigger();
    // Hidden after each trigger so the next emit opens the popup afresh, and so the checked state
    // is read anew.
    menu->hide();
    EXPECT_TRUE(r.w->Context().Colors().IsProtected(uint8_t(index)));
    EXPECT_EQ(b->text(), QStringLiteral("P"));
    emit b->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(protect->isChecked());
    EXPECT_TRUE(r.find<QAction>("ClearProtectColors")->isEnabled());
    r.find<QAction>("SetTransColor")->trigger();
    menu->hide();
    // The button's caption lists its marks: "P" for protected, "T" for transparent, and "PT" for
    // both.
    EXPECT_EQ(b->text(), QStringLiteral("PT"));
    // A tool switch resets the protected colours, and the mark follows.
    r.find<QAbstractButton>("TBDot")->click();
    EXPECT_EQ(b->text(), QStringLiteral("T"));
}

TEST(MainWindow, RegionCommandsFollowTheSelectionButtonAndRunFromTheirActions)
{
    WindowRig r;
    r.dialogs_newPattern();
    auto* copy = r.find<QAction>("acFCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    // isVisibleTo is used because this window is never shown, so plain isVisible would be false
    // whatever the selection state.
    EXPECT_FALSE(r.find<QCheckBox>("ckbtm")->isVisibleTo(r.w.get()));
    r.find<QAbstractButton>("TBSelect")->click();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(r.find<QAction>("acDelete")->isEnabled());
    EXPECT_TRUE(r.find<QCheckBox>("ckbtm")->isVisibleTo(r.w.get()));
    EXPECT_FALSE(r.find<QComboBox>("CombFx")->isEnabled());
    ASSERT_NE(r.find<QMenu>("PMSelect"), nullptr);
    EXPECT_EQ(r.find<QAction>("acCopy")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(r.find<QAction>("acDelete")->shortcut(), QKeySequence(QStringLiteral("Del")));

    // A selection made on the canvas, deleted by its action and undone.
    PaintContext& ctx = r.w->Context();
    QImage& canvas = ctx.Document().Canvas;
    // Writes index 4 into four cells of the indexed canvas, so the delete below has something to
    // clear.
    for (int x = 2; x <= 5; ++x)
        canvas.setPixel(x, 3, 4);
    // The canvas handlers are called directly with pattern coordinates, which makes a selection
    // from (2, 2) to (5, 4) that covers the painted cells.
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(2, 2));
    CanvasMouseMove(ctx, ssLeft, QPoint(5, 4));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(5, 4));
    r.find<QAction>("acDelete")->trigger();
    EXPECT_EQ(canvas.pixelIndex(3, 3), ctx.Document().BackgroundIndex);
    r.find<QAction>("mnUndo")->trigger();
    EXPECT_EQ(canvas.pixelIndex(3, 3), 4);

    // The mirror action enables the direction box; a copy action stays checked.
    r.find<QAbstractButton>("TBSelect")->click();
    // The selection is made again after pressing TBSelect a second time, since the mirror and copy
    // checks need a live region.
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(2, 2));
    CanvasMouseMove(ctx, ssLeft, QPoint(5, 4));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(5, 4));
    r.find<QAction>("acTBMirror")->trigger();
    EXPECT_TRUE(r.find<QComboBox>("CombFx")->isEnabled());
    copy->trigger();
    EXPECT_TRUE(copy->isChecked());
    // Leaving the selection tool unchecks and disables the region commands.
    r.find<QAbstractButton>("TBDot")->click();
    EXPECT_FALSE(copy->isChecked());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(r.find<QCheckBox>("ckbtm")->isVisibleTo(r.w.get()));
}

TEST(MainWindow, TransparentBoxMakesTheGroundTransparentAndMarksIt)
{
    WindowRig r;
    r.dialogs_newPattern();
    r.find<QAbstractButton>("TBSelect")->click();
    PaintContext& ctx = r.w->Context();
    r.find<QCheckBox>("ckbtm")->setChecked(true);
    // Checking ckbtm marks the document's Index1F colour transparent, turns on transparent copy,
    // and shows "T" on the 1F button at position 4.
    EXPECT_TRUE(ctx.Colors().IsTransparent(uint8_t(ctx.Document().Index1F)));
    EXPECT_TRUE(ctx.TransparentCopy());
    EXPECT_EQ(r.w->ColorButton(4)->text(), QStringLiteral("T"));   // the 1F button
    r.find<QCheckBox>("ckbtm")->setChecked(false);
    // Unchecking clears every transparent colour, not only Index1F, and removes the caption.
    EXPECT_EQ(ctx.Colors().TransparentCount(), 0);
    EXPECT_EQ(r.w->ColorButton(4)->text(), QString());
}

namespace {
// Closes the next modal dialog with `result` once it is shown (after `fill`); its object name is kept.
void answerNextDialog(QString* name, int result, std::function<void(QDialog&)> fill = {})
{
    // The zero-delay timer runs inside the dialog's modal loop. The captured name pointer must
    // outlive that loop, which holds for a QString local to the calling test.
    QTimer::singleShot(0, [name, result, fill] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // A dialog with no object name is recorded as "?", so a caller can still tell that
            // some dialog was shown.
            if (name)
                *name = d->objectName().isEmpty() ? QStringLiteral("?") : d->objectName();
            if (fill)
                fill(*d);
            // done() ends the modal loop with the given result, whether accept or reject.
            d->done(result);
        }
    });
}
}

TEST(MainWindow, ExchangeKeepsItsStatusAndThePaintBoxOpensTheHeelSettings)
{
    WindowRig r;
    r.w->show();
    r.dialogs_newPattern();
    QImage& canvas = r.w->Context().Document().Canvas;
    // Cell (1, 1) is set to index 3 so that the exchange has a known cell to move.
    canvas.setPixel(1, 1, 3);
    QString shown;
    // The filled-in dialog picks entries 0 and 1 of its two colour boxes, and the cell is expected
    // to end at Index1F.
    answerNextDialog(&shown, QDialog::Accepted, [](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbColor1"))->setCurrentIndex(0);
        d.findChild<QComboBox*>(QStringLiteral("cbColor2"))->setCurrentIndex(1);
    });
    r.find<QAction>("dxBarButton80")->trigger();
    EXPECT_EQ(canvas.pixelIndex(1, 1), r.w->Context().Document().Index1F);   // swapped
    EXPECT_EQ(shown, QStringLiteral("frmcolorhh"));
    EXPECT_EQ(r.find<QLabel>("StatusPanel4")->text(), QStringLiteral("颜色互换：选择需要互换的两种颜色，按确定。"));

    // "颜料盒" in the view menu is the heel settings command.
    QAction* box = r.find<QAction>("Colortool1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("颜料盒"));
    EXPECT_TRUE(r.find<QMenu>("dxBarSubItem3")->actions().contains(box));
    // The spy counts how many times Colortool fires, proving that Colortool1 in the view menu runs
    // it rather than a command of its own.
    QSignalSpy heel(r.find<QAction>("Colortool"), &QAction::triggered);
    shown.clear();
    // The heel settings dialog is rejected, but its being shown at all is what the test checks.
    answerNextDialog(&shown, QDialog::Rejected);
    box->trigger();
    EXPECT_EQ(heel.count(), 1);
    EXPECT_FALSE(shown.isEmpty());
}

TEST(MainWindow, RegionTerryShowsTheLayerItMarked)
{
    // The same path runs for both region marks: acLamao with LayerTerry and marker 32, and acRese
    // with LayerOverlap and marker 64.
    for (bool terry : {true, false}) {
        WindowRig r;
        r.w->show();
        r.dialogs_newPattern();
        PaintContext& ctx = r.w->Context();
        for (int x = 2; x <= 5; ++x)
            ctx.Document().Canvas.setPixel(x, 3, 4);
        r.find<QAbstractButton>("TBSelect")->click();
        // The selection from (1, 2) to (6, 4) encloses the cells painted with index 4 in row 3.
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(1, 2));
        CanvasMouseMove(ctx, ssLeft, QPoint(6, 4));
        CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(6, 4));
        r.find<QAction>(terry ? "acLamao" : "acRese")->trigger();
        // Queued before the click, because the click at (3, 3) is what asks the question that Yes
        // answers.
        r.prompts.push(Prompts::Answer::Yes);
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(3, 3));
        CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(3, 3));
        const int layer = terry ? LayerTerry : LayerOverlap;
        const int marker = terry ? 32 : 64;
        // The marker bit is added to the cell's existing value: 4|32 gives 36 and 4|64 gives 68.
        EXPECT_EQ(ctx.Document().StitchPlane[3][3], uint8_t(4 | marker));
        // The canvas shows the marked layer with its boxes, as the marks by colour do.
        EXPECT_EQ(ctx.Document().EditLayer, layer);
        EXPECT_EQ(ctx.Document().ShownLayer, layer);
        EXPECT_EQ(ctx.Document().Canvas.pixelIndex(3, 3), marker);
        // Only the marked cell shows the marker colour; the cell above it does not.
        EXPECT_NE(ctx.Document().Canvas.pixelIndex(3, 2), marker);
        auto* own = r.find<QCheckBox>(terry ? "ckblm" : "ckbcs");
        EXPECT_TRUE(own->isChecked());
        EXPECT_FALSE(own->isEnabled());
        // One undo step gives the unmarked pattern back.
        r.find<QAction>("mnUndo")->trigger();
        // ComposeLayer is called after the undo, before the stitch plane is read back.
        ctx.Document().ComposeLayer();
        EXPECT_EQ(ctx.Document().StitchPlane[3][3], uint8_t(4));
    }
}

TEST(MainWindow, ColourChoicePanelOpensBesideTheCanvasSizedToItsColours)
{
    WindowRig r;
    // Sized before show so the canvas is large enough to hold the dock's corner.
    r.w->resize(1200, 800);
    r.w->show();
    r.dialogs_newPattern();
    auto* dock = r.find<QDockWidget>("dxDockPanelColor");
    ASSERT_NE(dock, nullptr);
    // Setting a chosen list of four colours opens the dock; processEvents lets it lay out and show
    // before its size and place are read.
    r.w->Context().SetChosenColorList({0, 3, 4, 18});
    QCoreApplication::processEvents();
    ASSERT_TRUE(dock->isVisible());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_LT(dock->width(), 300);
    // At least 32 pixels per colour: four colours need 128.
    EXPECT_GE(dock->widget()->width(), 4 * 32);
    // Its top-left corner lies on the canvas, below the menu and tool bars.
    const QRect canvas(r.w->ZoomImage()->mapToGlobal(QPoint(0, 0)), r.w->ZoomImage()->size());
    EXPECT_TRUE(canvas.contains(dock->frameGeometry().topLeft()))
        << dock->frameGeometry().x() << "," << dock->frameGeometry().y();
    // More colours: it grows with them.
    const int narrow = dock->widget()->width();
    r.w->Context().SetChosenColorList({0, 1, 2, 3, 4, 5, 6, 7});
    // Eight colours must give a wider panel than the four before.
    EXPECT_GT(dock->widget()->width(), narrow);
}

TEST(Dialogs, ColourConfigurationCaptionsReadOnEveryShade)
{
    EnsureApplication();
    // Black or white by perceived brightness (yellow is light, blue is dark).
    EXPECT_EQ(CaptionColorOn(QColor(0, 0, 128)), QColor(Qt::white));
    EXPECT_EQ(CaptionColorOn(QColor(128, 0, 0)), QColor(Qt::white));
    EXPECT_EQ(CaptionColorOn(QColor(0, 0, 255)), QColor(Qt::white));
    EXPECT_EQ(CaptionColorOn(QColor(255, 255, 0)), QColor(Qt::black));
    EXPECT_EQ(CaptionColorOn(QColor(255, 255, 255)), QColor(Qt::black));

    WindowRig r;
    r.dialogs_newPattern();
    PatternDocument& doc = r.w->Context().Document();
    // The two palette entries are set to one dark shade and one light shade, and they become the
    // dialog's two sources.
    doc.Palette.SetRgb(2, 0, 0, 90);      // a dark shade
    doc.Palette.SetRgb(5, 250, 250, 60);  // a light one
    ColorConfig::Request req;
    req.Sources = {2, 5};
    req.Items = ColorConfig::Items(doc, false);
    TfrmColorsSetting dlg(doc, req, r.prompts);
    dlg.resize(400, 300);
    for (int i = 0; i < 2; ++i) {
        // Swatch 0 is the dark source and swatch 1 the light one, so want picks white and then
        // black.
        TColorButton* sw = dlg.Swatch(i);
        // Enabled so the caption is drawn in its own colour, not grey; clicks still pass through.
        EXPECT_TRUE(sw->isEnabled());
        EXPECT_TRUE(sw->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage shot = sw->grab().toImage();
        const QColor want = i == 0 ? QColor(Qt::white) : QColor(Qt::black);
        int inCaption = 0;
        // A 3-pixel margin is skipped on every side to leave out the frame, and the pixels in the
        // caption's colour are counted. More than 5 means text was drawn in that colour.
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x)
                if (QColor(shot.pixel(x, y)) == want)
                    ++inCaption;
        EXPECT_GT(inCaption, 5) << i;
    }
}
