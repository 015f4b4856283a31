/*
 * Runs the chain program editor's main window. It loads the settings file (which decides the
 * language), sets up the command and editor objects over the shared program m_prog, and then
 * builds four panels: step list, step editor, machine and actions. Each panel's clicks and edits
 * are routed to m_editor calls or to dialogs whose results are written back. The m_loading flag is
 * raised whenever the window itself fills widgets, so their change signals do not write back into
 * the program. m_editor's history callback keeps the Undo/Redo actions and the modified mark in
 * the title current.
 */
#include "mainUt.h"
#include "mainUtShared.h"

#include "BjwzUt.h"
#include "BxcopyUt.h"
#include "BxfuzhiUt.h"
#include "ChainActionPanel.h"
#include "ChainMachinePanel.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"
#include "ChainStepEditorPanel.h"
#include "ChainStepPanel.h"
#include "CsszUt.h"
#include "LtxhUt.h"
#include "MdxzzlUt.h"
#include "QfdzUt.h"
#include "XhszUt.h"
#include "XzzlUt.h"
#include "XzzlszUt.h"
#include "ZxUt.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/Prompts.h"
#include "common/widgets/Cell.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/ObjectTranslate.h"
#include "common/widgets/QtPrompts.h"
#include "common/widgets/SuiteHelp.h"
#include "sockchain/chain/ChainFile.h"
#include "sockchain/chain/ValveTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace ChainColours;
using namespace chainwindow;


TfrmMain::TfrmMain(Prompts* prompts, const QString& appDir, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    if (prompts) {
        // A caller's prompts object is used as given; otherwise one is created and owned through
        // m_ownPrompts.
        m_prompts = prompts;
    } else {
        auto* qt = new QtPrompts(this);
        m_ownPrompts.reset(qt);
        m_prompts = qt;
    }
    // A non-empty appDir makes that folder the only place shipped files are read from (see
    // shippedFile).
    m_ownFolder = !appDir.isEmpty();
    m_appDir = appDir.isEmpty() ? AppPaths::appPath() : appDir;
    // A trailing slash is ensured so folder names such as "CAT7" can be appended directly.
    if (!m_appDir.endsWith(QLatin1Char('/')))
        m_appDir += QLatin1Char('/');
    startUp();
}

TfrmMain::~TfrmMain()
{
    // The controls report their gestures to this window. Take them down
    // first, while the window, its program and its editor are still whole:
    // a control that loses the focus on its way out (a spin box then says
    // "editing finished") must find no one listening, rather than a window
    // that is half gone.
    m_editor->onHistoryChanged = nullptr;
    if (QWidget* central = centralWidget()) {
        for (QObject* o : central->findChildren<QObject*>())
            QObject::disconnect(o, nullptr, this, nullptr);
        delete takeCentralWidget();
    }
    // The panels were children of the central widget just deleted, so these pointers are cleared
    // rather than left pointing at freed widgets.
    m_steps = nullptr;
    m_stepEdit = nullptr;
    m_machine = nullptr;
    m_actions = nullptr;
}

// ---------------------------------------------------------------------------
// start-up

void TfrmMain::startUp()
{
    // 1. Language and translations from the program folder.
    const QString profilePath = shippedFile(ChainMessages::translationFileName());
    const bool profileRead = m_profile.load(profilePath);
    // The language is known only after the profile is read, which is why all UI building comes
    // later in this function.
    m_english = ObjectTranslate::englishUi(m_profile);
    m_msg = ChainMessages(m_english);
    // A settings file that cannot be read, or is not text, is named in the
    // status bar instead of being taken silently.
    QString profileNote;
    if (!profileRead)
        profileNote = m_profile.errorString();
    else if (m_profile.hasUnreadableText())
        profileNote = m_msg.text(ChainText::SettingsNotText).arg(QDir::toNativeSeparators(profilePath));
    // Only the built-in Qt prompts are told the language; a prompts object supplied by the caller
    // keeps its own.
    if (auto* qt = dynamic_cast<QtPrompts*>(m_prompts)) {
        qt->setEnglish(m_english);
        QtPrompts::installQtTranslations(m_english);
    }
    // The commands object takes its file settings from the profile just loaded, so it has to be
    // built after the load.
    m_cmd = std::make_unique<ChainCommands>(m_prog, *m_prompts, m_english, ChainFileSettings::fromProfile(m_profile));
    m_cmd->chainFolder = m_appDir + QStringLiteral("CAT7");
    m_cmd->actionFolder = m_appDir + QStringLiteral("DZF");
    // Both working folders are created up front if absent.
    QDir().mkpath(m_cmd->chainFolder);
    QDir().mkpath(m_cmd->actionFolder);
    m_editor = std::make_unique<ChainEditor>(m_prog, *m_prompts, m_english);

    // The panels must exist before the title, valve names and cursors below can be set.
    buildWindow();
    if (m_english) {
        ObjectTranslate::applyWindow(this, m_profile);
        // Nothing the design shows comes near this; a longer caption is cut.
        ObjectTranslate::fitLongCaptions(this, 240);
    }

    // 2. Title.
    refreshTitle();

    // 3. Valve names. Without them the window still works; the names stay
    // empty and the status bar says why.
    loadValveNames(shippedFile(ValveNames::defaultFileName()), true);
    // The valve-name loader may already have put a message in the status bar; the profile note
    // goes first and both are kept, joined with "; ".
    if (!profileNote.isEmpty()) {
        const QString names = statusBar()->currentMessage();
        statusBar()->showMessage(names.isEmpty() ? profileNote : profileNote + QStringLiteral("; ") + names);
    }

    // 4. Initial model and cursors.
    m_editor->newProgram();
    m_steps->edtbz->setText(QStringLiteral("0"));
    m_steps->edtcbx->setText(QStringLiteral("1"));
    // The needle box is set after newProgram, so it shows the new program's total.
    m_steps->edtzs->setValue(m_prog.TotalNeedles);

    // 5. Grids.
    rebuildStepList(50);
    moveStepCursor(1);
    m_stepEdit->szCell->MoveCursor(1, 1);
    m_stepEdit->zzCell->MoveCursor(1, 1);
    m_actions->Cell1->MoveCursor(1, 1);
    // The flag stops the combo's change handler from writing a fan-door value into the new program
    // while the combo is reset.
    m_loading = true;
    m_stepEdit->combfenm->setCurrentIndex(0);
    m_loading = false;

    // 6. Show step 1's editors and action 1.
    showStep(1);
    showAction(0, true);
    refreshUsedMarks();
    // The history callback is installed only after the initial fill, so none of those setup
    // changes update the title or actions through it.
    m_editor->onHistoryChanged = [this] {
        refreshHistoryActions();
        refreshTitle();
    };
    m_editor->beginHistory(true);
}

QString TfrmMain::shippedFile(const QString& name) const
{
    // A folder given by the caller is the only place looked at; otherwise a
    // user's own copy wins over the one shipped beside the executable.
    return m_ownFolder ? m_appDir + name : AppPaths::shippedFile(name);
}

void TfrmMain::refreshTitle()
{
    // The title says whether what is on screen differs from the file.
    setWindowTitle(m_cmd->title() + (m_editor->modified() ? QStringLiteral(" *") : QString()));
}

void TfrmMain::refreshHistoryActions()
{
    // Called from the history callback, so the actions track the editor after every change.
    m_commands->SetEnabled(CommandNeeds::UndoStep, m_editor->canUndo());
    m_commands->SetEnabled(CommandNeeds::RedoStep, m_editor->canRedo());
}

// ---------------------------------------------------------------------------
// building the window

void TfrmMain::buildWindow()
{
    resize(1560, 900);
    buildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    // All four panels are built from the same parts object.
    const ChainPanelParts parts(m_labelNo);
    m_steps = new TChainStepPanel(parts, m_english);
    m_stepEdit = new TChainStepEditorPanel(parts, m_msg, m_english);
    m_machine = new TChainMachinePanel(parts, m_msg);
    m_actions = new TChainActionPanel(parts, m_english);
    row->addWidget(m_steps);
    row->addWidget(m_stepEdit);
    row->addWidget(m_machine);
    // Only the action panel stretches; the other three keep their own widths when the window is
    // resized.
    row->addWidget(m_actions, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    connectStepPanel();
    connectStepEditorPanel();
    connectMachinePanel();
    connectActionPanel();
    // Every value typed reaches the program at once, so Undo and Redo pressed
    // in a number field mean the program's, not the field's own text undo.
    for (QAbstractSpinBox* s : central->findChildren<QAbstractSpinBox*>())
        s->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl+Y and Ctrl+Shift+Z are listed beside the standard Redo sequence because the
        // platform's Redo binding may be only one of them.
        if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)
            || k->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
            || k->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            e->ignore();   // not taken by the field: the window's shortcut runs
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::connectStepPanel()
{
    TChainStepPanel* p = m_steps;
    // editingFinished also fires when the field loses the focus; the total is changed only when
    // the value really differs from the program's.
    connect(p->edtzs, &QSpinBox::editingFinished, this, [this] {
        // The question takes the focus away, which finishes editing again.
        if (!m_askingNeedles && m_steps->edtzs->value() != m_prog.TotalNeedles)
            changeTotalNeedles(m_steps->edtzs->value());
    });
    connect(p->bjCell, &TCell::OnMouseLClick, this, [this](int, int r) {
        // Only rows 1 and up are handled; row 0 is ignored.
        if (r >= 1)
            stepListClick(r);
    });
    // Keys move the highlight too; the step shown follows it.
    connect(p->bjCell, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        // currentCellChanged gives a 0-based row, or -1 when there is no current cell; adding 1
        // matches the 1-based step numbers used elsewhere.
        if (r >= 0)
            stepCursorMoved(r + 1);
    });
    connect(p->bjCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1)
            stepListDoubleClick(r);
    });
    connect(p->addButton, &QToolButton::clicked, this, [this] {
        takeInEdit();
        TFrmBjwz dlg(this, m_english);
        if (dlg.exec() == QDialog::Accepted)
            insertStep(dlg.partCode());
    });
    connect(p->deleteButton, &QToolButton::clicked, this, [this] { deleteStep(); });
    connect(p->copyButton, &QToolButton::clicked, this, [this] {
        takeInEdit();
        const int r = m_editor->currentRow();
        // The copy range starts as the current row alone. The target is one past the last step,
        // capped at 360. Example: with 10 steps the target is 11.
        TfrmBxfuzhi dlg(this, m_english, r, r, qMin(m_prog.StepCount + 1, 360));
        if (dlg.exec() == QDialog::Accepted)
            copySteps(dlg.edtbegin(), dlg.edtend(), dlg.edtbeginc());
    });
    connect(p->upButton, &QToolButton::clicked, this, [this] { stepUp(); });
    connect(p->downButton, &QToolButton::clicked, this, [this] { stepDown(); });
}

void TfrmMain::connectStepEditorPanel()
{
    TChainStepEditorPanel* p = m_stepEdit;
    // Each editor writes its field of the current step as it changes.
    auto byteField = [this](QSpinBox* s, int field) {
        connect(s, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (!m_loading)
                m_editor->setStepByte(field, v);
        });
    };
    auto wordField = [this](QSpinBox* s, int field) {
        connect(s, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (!m_loading)
                m_editor->setStepWord(field, v);
        });
    };
    byteField(p->edtdzcs, StepField::Action);
    wordField(p->edtcccs, StepField::Size);
    wordField(p->edtsdcs, StepField::Speed);
    byteField(p->edtxjcs, StepField::Elastic);
    byteField(p->edtmd1, StepField::Density1);
    byteField(p->edtmd2, StepField::Density2);
    wordField(p->edtwzpy, StepField::PositionOffset);
    wordField(p->edtzzwz, StepField::ForwardPosition);
    wordField(p->edtfzwz, StepField::ReversePosition);
    byteField(p->edtxzfw, StepField::SelectionRange);
    connect(p->combfenm, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading)
            m_editor->setStepByte(StepField::FanDoor, qMax(0, i));
    });
    connect(p->edtdzcs, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading)
            m_actionTyped = true;
    });
    connect(p->edtdzcs, &QSpinBox::editingFinished, this, [this] {
        m_actionTyped = false;
        showAction(m_stepEdit->edtdzcs->value() - 1);
    });

    for (int i = 0; i < TChainStepEditorPanel::SwitchCount; ++i) {
        const uint8_t bit = TChainStepEditorPanel::switchBit(i);
        // Each label flips a single bit of the step's switches, taken from switchBit.
        connect(p->switchLabels[i], &TClickLabel::clicked, this, [this, bit] { toggleSwitch(bit); });
    }
    connect(p->edtzx, &TClickLabel::doubleClicked, this, [this] {
        takeInEdit();
        TFrmzx dlg(this, m_english, m_editor->currentStep().rotation());
        if (dlg.exec() == QDialog::Accepted)
            setRotation(dlg.itemIndex());
    });
    connect(p->edtxzzl, &TClickLabel::doubleClicked, this, [this] {
        takeInEdit();
        TfrmXzzl dlg(this, m_english, m_editor->currentStep().needleSelection());
        if (dlg.exec() == QDialog::Accepted)
            setNeedleSelection(dlg.itemIndex());
    });
    connect(p->edtmdxzzl, &TClickLabel::doubleClicked, this, [this] {
        takeInEdit();
        Tfrmmdxzzl dlg(this, m_english, m_editor->currentStep().terryKnife());
        if (dlg.exec() == QDialog::Accepted)
            setTerryKnife(dlg.itemIndex());
    });
    connect(p->edtltxh, &TClickLabel::doubleClicked, this, [this] {
        takeInEdit();
        TFrmltxh dlg(this, m_english, m_editor->currentStep().circulation());
        if (dlg.exec() == QDialog::Accepted)
            setCirculation(dlg.value());
    });
    connect(p->szCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        // Double-clicks are handled only on rows that map to a slot, 1 to kYarnRows; this check
        // does the same job for the main rows below.
        if (r >= 1 && r <= kYarnRows)
            openYarnDialog(r);
    });
    connect(p->zzCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1 && r <= kMainRows)
            openMainDialog(r);
    });
}

void TfrmMain::connectMachinePanel()
{
    TChainMachinePanel* p = m_machine;
    connect(p->Shap, &TShape::pressed, this, [this](int b) {
        if (b == Qt::LeftButton)
            toggleSwitch(StepSwitch::SO);
    });
    for (int i = 0; i < 12; ++i) {
        const int slot = i + 1;
        // MM-7's shape has always answered the right button; it takes the left one too.
        connect(p->mainShapes[size_t(i)], &TShape::pressed, this, [this, slot](int b) {
            // Every main slot answers the left button; slot 7 answers the right one as well.
            if (b == Qt::LeftButton || (slot == 7 && b == Qt::RightButton))
                openMainDialog(slot);
        });
    }
    for (int i = 0; i < 11; ++i) {
        const int slot = i + 1;
        connect(p->yarnShapes[size_t(i)], &TShape::pressed, this, [this, slot](int b) {
            if (b == Qt::LeftButton) {
                openYarnDialog(slot);
            } else if (b == Qt::RightButton && (slot == 8 || slot == 10 || slot == 11)) {
                // The state is read before toggling. Slot 8 then turns green if SO was on (it is
                // now off) and red if SO was off.
                const bool wasOn = m_editor->currentStep().switches() & StepSwitch::SO;
                toggleSwitch(StepSwitch::SO);
                if (slot == 8)
                    m_machine->yarnShapes[7]->setBrush(wasOn ? Green : Red);
            }
        });
    }
    for (int i = 0; i < FeederJacWords::FeederCount; ++i) {
        connect(p->feederEdits[size_t(i)], &QSpinBox::valueChanged, this, [this, i](int v) {
            if (m_loading)
                return;
            // A set number from a file beyond 20 is shown as it is; once
            // changed the box takes set numbers only.
            if (v <= chain::SelectionSetCount)
                m_machine->feederEdits[size_t(i)]->setMaximum(chain::SelectionSetCount);
            refreshPreview(i);
            // The used-set marks are refreshed only when setFeeder reports a change.
            if (m_editor->setFeeder(i, v))
                refreshUsedMarks();
        });
    }
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        connect(p->setButtons[size_t(i)], &TColorButton::clicked, this, [this, i] {
            takeInEdit();
            acSelectionExecute(i);
        });
    // The general sets button opens the selection editor at set 0, the same as the first set
    // button.
    connect(p->setsButton, &TColorButton::clicked, this, [this] { acSelectionExecute(0); });
}

void TfrmMain::connectActionPanel()
{
    TChainActionPanel* p = m_actions;
    // Valve shapes are numbered from 1, so shape index v - 1 reports valve v.
    for (int v = 1; v <= chain::ValveCount; ++v)
        connect(p->valveShapes[size_t(v - 1)], &TShape::pressed, this, [this, v](int) { showValveTip(v); });
    for (int i = 0; i < chain::ActionCount; ++i)
        connect(p->actionButtons[size_t(i)], &TColorButton::clicked, this, [this, i] {
            takeInEdit();
            showAction(i);
        });
    connect(p->Cell1, &TCell::OnMouseLClick, this, [this](int, int r) {
        if (r >= 1)
            showValveTip(m_editor->valveRow(r).valve);
    });
    connect(p->Cell1, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1)
            valveRowDoubleClick(r);
    });
    connect(p->valveButtons[0], &QToolButton::clicked, this, [this] {
        takeInEdit();
        // With no current action (CurrentAction below 0), the insert button does nothing.
        if (m_prog.CurrentAction < 0)
            return;
        const int r = valveCursorRow();
        const ValveOperation op = m_editor->valveRow(r);
        // A row with valve 0 starts the dialog at valve 1. The I/O combo is first set to index 0
        // and then to the row's own I/O text, when that text is one of the items.
        TfrmQfdz dlg(this, m_english, op.valve > 0 ? op.valve : 1, 0, m_editor->valveIoText(r), op.angle);
        if (dlg.exec() == QDialog::Accepted)
            insertValve(dlg.valve(), dlg.ioText(), dlg.angle());
    });
    connect(p->valveButtons[1], &QToolButton::clicked, this, [this] {
        takeInEdit();
        deleteValve();
    });
    connect(p->valveButtons[2], &QToolButton::clicked, this, [this] {
        takeInEdit();
        // The action copy dialog opens with 1 as the source and 2 as the copy.
        Tfrmbxcopy dlg(this, m_english, 1, 2);
        if (dlg.exec() == QDialog::Accepted)
            copyAction(dlg.edtbegin(), dlg.edtcopy());
    });
    connect(p->valveButtons[3], &QToolButton::clicked, this, [this] {
        TCell* c = m_actions->Cell1;
        // The cursor moves up one row, stopping at row 1; the column is kept at 1 or more. The
        // down button below stops at kValveRows.
        c->MoveCursor(qMax(1, c->CursorColumn()), qMax(1, c->CursorRow() - 1));
    });
    connect(p->valveButtons[4], &QToolButton::clicked, this, [this] {
        TCell* c = m_actions->Cell1;
        c->MoveCursor(qMax(1, c->CursorColumn()), qMin(kValveRows, c->CursorRow() + 1));
    });
    connect(p->Cell2, &TCell::OnMouseDClick, this, [this](int, int r) {
        // Only rows 1 to CirculationRows map to circulation entries; other rows, including row 0,
        // are ignored.
        if (r < 1 || r > chain::CirculationRows)
            return;
        takeInEdit();
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        // Begin and end are raised to at least 1 to fit the dialog's 1..9999 range; times is
        // passed as it is.
        TfrmChainXhsz dlg(this, m_english, qMax<int>(1, e.begin), qMax<int>(1, e.end), e.times);
        if (dlg.exec() == QDialog::Accepted)
            setCirculationRow(r, dlg.edtbegin(), dlg.edtend(), dlg.edttimes());
    });
}

