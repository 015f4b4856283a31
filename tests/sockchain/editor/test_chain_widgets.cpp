// The window and its dialogs driven as a user would, on the offscreen platform.
#include "EditorTestSupport.h"

#include "sockchain/editor/ChainShapes.h"
#include "sockchain/editor/CsszUt.h"
#include "sockchain/editor/LtxhUt.h"
#include "sockchain/editor/SzszUt.h"
#include "sockchain/editor/XzzlszUt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace chaintest;

namespace {
// Fixture for the window tests below: it writes a four-step sample chain in which action 2 holds
// three valve operations, opens it in a shown window, and keeps the step grid (bjCell) and the
// valve list grid (Cell1).
struct WindowFixture : EditorFixture {
    TCell* bj = nullptr;
    TCell* list = nullptr;
    void SetUp() override
    {
        writeValveNames();
        ChainProgram p = sample(4);
        // Valve 5 appears twice, with state 1 and then state 0, and valve 9 carries 999 in the
        // third field; the valve-list test reads these back as IN, OUT and the both-ways mark.
        p.actions[1].operations[0] = {5, 1, 30};
        p.actions[1].operations[1] = {9, 0, 999};
        p.actions[1].operations[2] = {5, 0, 60};
        // Only the first count operations are listed, so this 3 is what filledValveRows reports
        // once action 2 is shown.
        p.actions[1].count = 3;
        writeChain(QStringLiteral("w.Ca7"), p, ChainWriteKind::Ca7Save);
        open();
        ASSERT_EQ(win->openFile(path(QStringLiteral("w.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
        win->show();
        // Clicks are placed through visualRect, which only gives real positions once the window
        // has been laid out and exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        bj = find<TCell>(QStringLiteral("bjCell"));
        list = find<TCell>(QStringLiteral("Cell1"));
    }
    QPoint cellCentre(TCell* c, int col, int row) const
    {
        // TCell takes 1-based column and row, the model 0-based, so (1, 3) becomes index(2, 0).
        return c->visualRect(c->model()->index(row - 1, col - 1)).center();
    }
    void acceptWith(QDialog* d, const std::function<void(QDialog*)>& fill)
    {
        fill(d);
        // Called from inside an onNextDialog handler, so the fields are filled and OK is pressed
        // while the dialog is still open.
        d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    }
};
}

TEST_F(WindowFixture, ClickOnAStepRowShowsIt)
{
    // Row 3 of the step grid is step 3: the edit shows "3", while CurrentStep is the 0-based 2.
    QTest::mouseClick(bj->viewport(), Qt::LeftButton, {}, cellCentre(bj, 1, 3));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtcbx"))->text(), QStringLiteral("3"));
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("edtcccs"))->value(), 12);
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("edtdzcs"))->value(), 3);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtdz"))->text(), QStringLiteral("3"));
    EXPECT_EQ(win->program().CurrentStep, 2);
    EXPECT_TRUE(win->program().SavedFlag); // looking at a step changes nothing
}

TEST_F(WindowFixture, DoubleClickOnAFeederRowOpensTheYarnDialog)
{
    auto* sz = find<TCell>(QStringLiteral("szCell"));
    // The first callback handles the dialog that the second one causes to open.
    onNextDialog(
        [&](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("TFrmSzsz"));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("纱嘴设置"));
            acceptWith(d, [](QDialog* dd) {
                dd->findChild<QSpinBox*>(QStringLiteral("edtzs"))->setValue(300);
                dd->findChild<QComboBox*>(QStringLiteral("cobio"))->setCurrentIndex(1);
                dd->findChild<QCheckBox*>(QStringLiteral("chksz2"))->setChecked(true);
            });
        },
        [&] { QTest::mouseDClick(sz->viewport(), Qt::LeftButton, {}, cellCentre(sz, 2, 3)); });
    // Row 3 of the feeder grid maps to index 2 of the first yarn-slot row.
    const YarnSlot& y = win->program().yarnSlots[0][2];
    EXPECT_EQ(y.count(), 300);
    // The 1 is the count's bits above 255 (300 = 1 * 256 + 44); the 16 and 64 come from the
    // direction box and the option check box.
    EXPECT_EQ(y.high, 1 + 16 + 64);
    EXPECT_EQ(sz->TextAt(2, 3), QStringLiteral("300"));
    EXPECT_EQ(sz->colorOfIndex(sz->BackColorAt(1, 3)), QColor(0, 255, 0));
    EXPECT_FALSE(win->program().SavedFlag);
}

TEST_F(WindowFixture, ValveInsertRefusesEightyOne)
{
    win->showAction(1);
    ASSERT_EQ(win->filledValveRows(), 3);
    // Snapshot so the test can show that the refused insert leaves the action as it was.
    const ValveAction before = win->program().actions[1];
    prompts.clear();
    onNextDialog(
        [&](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("TfrmQfdz"));
            // The dialog itself accepts 81; it is the window that refuses it afterwards, with a 提示
            // prompt.
            acceptWith(d, [](QDialog* dd) { dd->findChild<QSpinBox*>(QStringLiteral("edtqfname"))->setValue(81); });
        },
        [&] { find<QToolButton>(QStringLiteral("addqf"))->click(); });
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("气阀号为0或非法，请重新输入")});
    EXPECT_EQ(prompts.calls[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(win->filledValveRows(), 3);
    EXPECT_EQ(win->program().actions[1], before);
}

TEST_F(WindowFixture, ValveListEditingStoresIntoTheAction)
{
    win->showAction(1);
    // Shown compacted with IN green / OUT red and the both-ways angle mark.
    EXPECT_EQ(list->TextAt(2, 1), QStringLiteral("IN"));
    // Row 2 is valve 9, whose third value 999 is shown in column 3 as the mark, not as a number.
    EXPECT_EQ(list->TextAt(3, 2), QStringLiteral("∣&∣"));
    EXPECT_EQ(list->colorOfIndex(list->BackColorAt(2, 2)), QColor(255, 0, 0));

    list->MoveCursor(1, 2);
    // With the cursor on row 2, the new valve goes in before it: 40 takes row 2 and valve 9 moves
    // to row 3, and "->IN" stores state 1.
    ASSERT_TRUE(win->insertValve(40, QStringLiteral("->IN"), 120));
    EXPECT_EQ(list->TextAt(1, 2), QStringLiteral("40"));
    EXPECT_EQ(list->TextAt(1, 3), QStringLiteral("9"));
    EXPECT_EQ(win->program().actions[1].count, 4);
    EXPECT_EQ(win->program().actions[1].operations[1].valve, 40);
    EXPECT_EQ(win->program().actions[1].operations[1].state, 1);

    // Delete on an empty row says so; on a filled row the rows move up.
    list->MoveCursor(1, 10);
    prompts.clear();
    // Row 10 is beyond the four filled rows, so nothing is deleted and only the prompt appears.
    EXPECT_FALSE(win->deleteValve());
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("请先选择要删除的气阀")});
    list->MoveCursor(1, 1);
    EXPECT_TRUE(win->deleteValve());
    // The grid keeps 28 rows after a delete; only the filled rows shift up.
    EXPECT_EQ(list->RowCount(), 28);
    EXPECT_EQ(list->TextAt(1, 1), QStringLiteral("40"));
    EXPECT_EQ(win->program().actions[1].count, 3);

    // Switching away and back shows the rows as they were left.
    win->showAction(4);
    // Shown again, the rows are rebuilt from the stored action: 40, 9, then the second valve 5.
    win->showAction(1);
    EXPECT_EQ(list->TextAt(1, 1), QStringLiteral("40"));
    EXPECT_EQ(list->TextAt(1, 3), QStringLiteral("5"));
    EXPECT_TRUE(list->TextAt(1, 4).isEmpty());
}

TEST_F(WindowFixture, EnterInTheActionEditorWithFortyOneClearsTheList)
{
    auto* edt = find<QSpinBox>(QStringLiteral("edtdzcs"));
    edt->setFocus();
    // The editor is 1-based: 41 gives index 40, where the window shows no action, so CurrentAction
    // becomes -1 and the add button is disabled.
    edt->setValue(41);
    QTest::keyClick(edt, Qt::Key_Return);
    EXPECT_EQ(win->program().CurrentAction, -1);
    EXPECT_EQ(win->filledValveRows(), 0);
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("addqf"))->isEnabled());
    // Back to 2, which is index 1, the three filled rows of action 2 come back.
    edt->setValue(2);
    QTest::keyClick(edt, Qt::Key_Return);
    EXPECT_EQ(win->program().CurrentAction, 1);
    EXPECT_EQ(win->filledValveRows(), 3);
}

TEST_F(WindowFixture, ActionCopyRefusesNumbersOutsideTheActions)
{
    prompts.clear();
    // Both numbers are 1-based: 0 and 41 fall outside, and each refusal shows one prompt.
    EXPECT_FALSE(win->copyAction(0, 3));
    EXPECT_FALSE(win->copyAction(2, 41));
    EXPECT_EQ(prompts.messages().size(), 2);
    win->showAction(5);
    // Action 6 (index 5) is the one shown, so its list shows the copied valve 5 at once.
    ASSERT_TRUE(win->copyAction(2, 6));
    EXPECT_EQ(list->TextAt(1, 1), QStringLiteral("5"));
    EXPECT_EQ(win->program().actions[5].operations, win->program().actions[1].operations);
}

TEST_F(WindowFixture, SwitchLabelsAndModeDialogsReachTheStep)
{
    // The oil label's signal is emitted directly, with no mouse, to flip the step's oil switch.
    find<TClickLabel>(QStringLiteral("edtoil"))->clicked();
    onNextDialog([&](QDialog* d) {
        acceptWith(d, [](QDialog* dd) {
            dd->findChild<QRadioButton*>(QStringLiteral("rxzzl2"))->setChecked(true);
            dd->findChild<QSpinBox*>(QStringLiteral("edtcs"))->setValue(5);
        });
    }, [&] { emit find<TClickLabel>(QStringLiteral("edtltxh"))->doubleClicked(); });
    // The mode chosen through rxzzl2, together with the count 5, shows on the label as 结束-5.
    EXPECT_EQ(find<TClickLabel>(QStringLiteral("edtltxh"))->text(), QStringLiteral("结束-5"));
    // The checks then read steps[0] after the list has moved to step 2, so the values must have
    // been stored into step 1, not only shown on the labels.
    win->stepListClick(2);
    EXPECT_EQ(win->program().steps[0].circulation(), 22);
    EXPECT_TRUE(win->program().steps[0].switches() & StepSwitch::Oil);
}

TEST(ChainDialogs, YarnSlotBytes)
{
    // A count of 1500 keeps bits 8-10; OUT on it gives (5 - 128) mod 256 plus options.
    quint8 low = 0, high = 0;
    TFrmSzsz::compose(1500, 8, 2, low, high);
    EXPECT_EQ(low, 1500 % 256);
    // 1500 = 5 * 256 + 220, so low is 220; OUT turns the 5 into 5 - 128 + 256 = 133, and the
    // options add 8.
    EXPECT_EQ(high, 133 + 8);
    // Built from low 44 and high 1 + 64, the dialog reads back count 1 * 256 + 44 = 300, direction
    // index 1, and high unchanged.
    TFrmSzsz dlg(nullptr, false, QStringLiteral("4C"), 300 % 256, 1 + 64);
    EXPECT_EQ(dlg.findChild<QSpinBox*>(QStringLiteral("edtzs"))->value(), 300);
    EXPECT_EQ(dlg.findChild<QComboBox*>(QStringLiteral("cobio"))->currentIndex(), 1);
    EXPECT_EQ(dlg.high(), 1 + 64);
    TFrmSzsz picker(nullptr, true, QStringLiteral("PP(R)"), 0, 8);
    EXPECT_TRUE(picker.isPicker());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Up Picker"));
    EXPECT_TRUE(picker.forward());
}

TEST(ChainDialogs, CirculationStoresModeAndCount)
{
    // 22 is the value that this dialog reads as item 2 with a count of 5; selecting item 1 then
    // makes the value 1.
    TFrmltxh dlg(nullptr, false, 22);
    EXPECT_EQ(dlg.itemIndex(), 2);
    EXPECT_EQ(dlg.countEditor()->value(), 5);
    EXPECT_EQ(dlg.value(), 22);
    dlg.setItemIndex(1);
    EXPECT_EQ(dlg.value(), 1);
}

TEST(ChainDialogs, SelectionCopiesAndToggles)
{
    using S = Tfrmxzzlsz;
    S::Set set{};
    // Needle indices are 0-based, so index 0 is needle 1.
    S::setNeedle(set, 0, true); // needles 1, 2: on, off
    // The unit of needles 1 to 2 (on, off) repeats across all 144 needles, giving every even index
    // on; index 144 lies past the end and stays off.
    ASSERT_TRUE(S::repeatCopy(set, 1, 2, 144));
    for (int n = 0; n < 144; ++n)
        EXPECT_EQ(S::needle(set, n), n % 2 == 0) << n;
    EXPECT_FALSE(S::needle(set, 144));

    S::Set local{};
    S::setNeedle(local, 0, true);
    S::setNeedle(local, 1, true);
    // The unit is needles 1 to 3 (on, on, off), laid from needle 10 (index 9) onward: indices 9
    // and 10 on, 11 off, and 141 on because (141 - 9) % 3 = 0. Index 4 lies before the target and
    // is not touched.
    ASSERT_TRUE(S::localCopy(local, 1, 3, 10, 400, 144)); // TO past the needles stops at the last
    EXPECT_TRUE(S::needle(local, 9));
    EXPECT_TRUE(S::needle(local, 10));
    EXPECT_FALSE(S::needle(local, 11));
    EXPECT_TRUE(S::needle(local, 141));
    EXPECT_FALSE(S::needle(local, 144));
    EXPECT_FALSE(S::needle(local, 4));
    // An empty unit is refused and changes nothing.
    const S::Set before = local;
    EXPECT_FALSE(S::localCopy(local, 5, 4, 1, 10, 144));
    EXPECT_FALSE(S::repeatCopy(local, 0, 3, 144));
    EXPECT_EQ(local, before);

    ScriptedPrompts prompts;
    S::Sets sets{};
    S dlg(nullptr, false, prompts, sets, 144);
    // The toggle buttons are offset by the scroll position: toggle 45 at 100 is needle 145, past
    // the 144 needles, so a prompt appears and the sets do not change.
    dlg.setScrollPosition(100);
    dlg.clickToggle(45);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("针数无效，超出总针数.144")});
    EXPECT_EQ(dlg.workingSets(), sets);
    dlg.selectSet(3);
    // At the same scroll position, toggle 5 is needle 105 (index 104) in set 4, which is the one
    // selected; edtwz shows 105.
    dlg.clickToggle(5);
    EXPECT_TRUE(S::needle(dlg.workingSets()[3], 104));
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtwz"))->text(), QStringLiteral("105"));
    // Bytes past the last needle are cleared on the way out.
    S::Sets full{};
    full[0].fill(0xFF);
    // Twenty needles need 3 bytes (20 / 8 rounded up): byte 2 is kept whole, and byte 3 onward is
    // zeroed.
    EXPECT_EQ(S::trimmed(full, 20)[0][2], 0xFF);
    EXPECT_EQ(S::trimmed(full, 20)[0][3], 0);
}

TEST(ChainDialogs, ParameterDialogStoresStatesAnglesAndParameters)
{
    ScriptedPrompts prompts;
    ChainProgram p;
    p.initialise();
    p.machineParameters[23] = 200; // overlap above the 144 needles shows 20
    p.valveParameters[0].state = 255;
    ValveNameList names;
    names[0] = QStringLiteral("阀1");
    TfrmCssz dlg(nullptr, false, prompts, p, names, nullptr);
    EXPECT_EQ(dlg.grid()->TextAt(1, 1), QStringLiteral("阀1"));
    EXPECT_EQ(dlg.editor(QStringLiteral("edtcs3"))->value(), 20);
    dlg.setRow(1, QStringLiteral("O"), 999);
    dlg.setRow(2, QStringLiteral("I"), 45);
    // Clearing row 3's state cell leaves valveParameters[2].state at 255, as checked below.
    dlg.grid()->PutText(2, 3, 0, QString());
    dlg.editor(QStringLiteral("edtjd1c"))->setValue(90);
    ASSERT_TRUE(dlg.store());
    // States are stored as character codes: 'O' is 79 and 'I' is 73.
    EXPECT_EQ(p.valveParameters[0].state, 79);
    EXPECT_EQ(p.valveParameters[0].angle, 999);
    EXPECT_EQ(p.valveParameters[1].state, 73);
    EXPECT_EQ(p.valveParameters[1].angle, 45);
    EXPECT_EQ(p.valveParameters[2].state, 255);
    EXPECT_EQ(p.machineParameters[0], 90);
    EXPECT_EQ(p.machineParameters[23], 20);

    // An angle that does not read back stores nothing.
    const ChainProgram before = p;
    dlg.grid()->PutText(3, 4, 0, QStringLiteral("abc"));
    dlg.setRow(1, QStringLiteral("I"), 10);
    // One bad angle makes store refuse the whole dialog: the valid row-1 change is not written
    // either, and p stays equal to before.
    EXPECT_FALSE(dlg.store());
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(p, before);
}

TEST(ChainDialogs, ParameterDialogTranslatesFromItsOwnSection)
{
    ScriptedPrompts prompts;
    ChainProgram p;
    p.initialise();
    ProfileFile profile;
    profile.loadFromText(QStringLiteral("[csset]\ncxGroupBox1.caption=Selector Basic Angle\ncxLabel10.Caption=IN:\n"));
    // English is chosen and a [csset] section is given: the group box and label take their text
    // from it, while the title and the grid headers use the dialog's own English.
    TfrmCssz dlg(nullptr, true, prompts, p, ValveNameList{}, &profile);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Parameters Setting"));
    EXPECT_EQ(dlg.findChild<QGroupBox*>(QStringLiteral("cxGroupBox1"))->title(), QStringLiteral("Selector Basic Angle"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("cxLabel10"))->text(), QStringLiteral("IN:"));
    EXPECT_EQ(dlg.grid()->TextAt(1, 0), QStringLiteral("Air Name"));
    EXPECT_EQ(dlg.grid()->TextAt(2, 0), QStringLiteral("State"));
}

// A spin box that still holds the focus when the window goes says "editing
// finished" on its way out. The window must be done listening by then:
// nothing may run on a window that is half destroyed (no question about the
// needles, no store into a program that is going away).
TEST_F(EditorFixture, AnEditorInFocusAtDestructionReachesNoHandler)
{
    open();
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    auto* needles = find<QSpinBox>(QStringLiteral("edtzs"));
    needles->setFocus();
    ASSERT_TRUE(needles->hasFocus());
    needles->selectAll();
    // No Enter is pressed, so at destruction the 200 is still unconfirmed, and confirming it would
    // raise the needles question.
    QTest::keyClicks(needles, QStringLiteral("200"));
    ASSERT_EQ(needles->value(), 200);
    // Cleared so that any prompt raised during destruction shows up in calls.
    prompts.clear();
    win.reset();
    EXPECT_TRUE(prompts.calls.empty());
}

// Ctrl+Z pressed while a number field has the focus takes back the last edit
// of the program (the field's own text undo would undo nothing real).
TEST_F(WindowFixture, UndoKeysWorkWhileANumberFieldHasTheFocus)
{
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // Kept so the test can check that the undo brings back the exact size.
    const uint16_t size = win->program().steps[0].size();
    auto* field = find<QSpinBox>(QStringLiteral("edtcccs"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("555"));
    // This field stores while typing, with no Enter, so there is a program edit for Ctrl+Z to take
    // back.
    ASSERT_EQ(win->program().steps[0].size(), 555);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win->program().steps[0].size(), size);
    EXPECT_EQ(field->value(), size);
    // Ctrl+Y redoes the edit.
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(win->program().steps[0].size(), 555);
    // Ctrl+Shift+Z is also redo; after Ctrl+Y there is nothing left, so the value stays.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(win->program().steps[0].size(), 555);   // nothing left to redo
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // After a fresh undo, Ctrl+Shift+Z brings 555 back, which shows it really redoes.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(win->program().steps[0].size(), 555);
}
