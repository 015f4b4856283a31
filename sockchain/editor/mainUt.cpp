#include "mainUt.h"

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
#include "DzxzUt.h"
#include "LtxhUt.h"
#include "MdxzzlUt.h"
#include "QfdzUt.h"
#include "SzszUt.h"
#include "SzzszUt.h"
#include "XhszUt.h"
#include "XzzlUt.h"
#include "XzzlszUt.h"
#include "ZtljmdUt.h"
#include "ZxUt.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/Prompts.h"
#include "common/widgets/Cell.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/ObjectTranslate.h"
#include "common/widgets/QtPrompts.h"
#include "sockchain/chain/ChainFile.h"
#include "sockchain/chain/ValveTable.h"

#include <QAction>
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

namespace {
constexpr int kValveRows = TChainActionPanel::ValveRows;
constexpr int kYarnRows = TChainStepEditorPanel::YarnRows;
constexpr int kMainRows = TChainStepEditorPanel::MainRows;

// Enough grid rows for every step and ten more, at most one per record.
int stepListRows(int stepCount, int current)
{
    return qMax(current, qMin(chain::StepRecords, stepCount + 10));
}
}

TfrmMain::TfrmMain(Prompts* prompts, const QString& appDir, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    if (prompts) {
        m_prompts = prompts;
    } else {
        auto* qt = new QtPrompts(this);
        m_ownPrompts.reset(qt);
        m_prompts = qt;
    }
    m_ownFolder = !appDir.isEmpty();
    m_appDir = appDir.isEmpty() ? AppPaths::appPath() : appDir;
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
    m_english = ObjectTranslate::englishUi(m_profile);
    m_msg = ChainMessages(m_english);
    // A settings file that cannot be read, or is not text, is named in the
    // status bar instead of being taken silently.
    QString profileNote;
    if (!profileRead)
        profileNote = m_profile.errorString();
    else if (m_profile.hasUnreadableText())
        profileNote = m_msg.text(ChainText::SettingsNotText).arg(QDir::toNativeSeparators(profilePath));
    if (auto* qt = dynamic_cast<QtPrompts*>(m_prompts)) {
        qt->setEnglish(m_english);
        QtPrompts::installQtTranslations(m_english);
    }
    m_cmd = std::make_unique<ChainCommands>(m_prog, *m_prompts, m_english, ChainFileSettings::fromProfile(m_profile));
    m_cmd->chainFolder = m_appDir + QStringLiteral("CAT7");
    m_cmd->actionFolder = m_appDir + QStringLiteral("DZF");
    QDir().mkpath(m_cmd->chainFolder);
    QDir().mkpath(m_cmd->actionFolder);
    m_editor = std::make_unique<ChainEditor>(m_prog, *m_prompts, m_english);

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
    if (!profileNote.isEmpty()) {
        const QString names = statusBar()->currentMessage();
        statusBar()->showMessage(names.isEmpty() ? profileNote : profileNote + QStringLiteral("; ") + names);
    }

    // 4. Initial model and cursors.
    m_editor->newProgram();
    m_steps->edtbz->setText(QStringLiteral("0"));
    m_steps->edtcbx->setText(QStringLiteral("1"));
    m_steps->edtzs->setValue(m_prog.TotalNeedles);

    // 5. Grids.
    rebuildStepList(50);
    moveStepCursor(1);
    m_stepEdit->szCell->MoveCursor(1, 1);
    m_stepEdit->zzCell->MoveCursor(1, 1);
    m_actions->Cell1->MoveCursor(1, 1);
    m_loading = true;
    m_stepEdit->combfenm->setCurrentIndex(0);
    m_loading = false;

    // 6. Show step 1's editors and action 1.
    showStep(1);
    showAction(0, true);
    refreshUsedMarks();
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
    m_acUndo->setEnabled(m_editor->canUndo());
    m_acRedo->setEnabled(m_editor->canRedo());
}

// ---------------------------------------------------------------------------
// building the window

void TfrmMain::buildMenus()
{
    auto make = [this](const char* name, const QString& zh, const QList<QKeySequence>& keys = {}) {
        auto* a = new QAction(zh, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        return a;
    };
    m_acOpen = make("acOpen", QStringLiteral("打开"), {QKeySequence(QStringLiteral("Ctrl+O"))});
    m_acSave = make("acSave", QStringLiteral("保存"), {QKeySequence(QStringLiteral("Ctrl+S"))});
    m_acSaveAs = make("acSaveAs", QStringLiteral("另存为"), {QKeySequence(QStringLiteral("Ctrl+Shift+S"))});
    m_acUndo = make("acUndo", m_msg.text(ChainText::Undo), {QKeySequence(QStringLiteral("Ctrl+Z"))});
    m_acRedo = make("acRedo", m_msg.text(ChainText::Redo),
                    {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    m_acExport = make("acExport", QStringLiteral("动作导出"));
    m_acImport = make("acImport", QStringLiteral("动作导入"));
    m_acNames = make("acValveNames", QStringLiteral("气阀名称"));
    m_acParams = make("acParameter", QStringLiteral("参数设置"));
    m_acDensity = make("acDensity", QStringLiteral("密度设置"));
    m_acExit = make("acExit", QStringLiteral("退出"), {QKeySequence(QStringLiteral("Ctrl+Q"))});

    // The field being edited is taken in before any command of the menus
    // and the tool bar runs (connected first, so it runs first).
    for (QAction* a : {m_acOpen, m_acSave, m_acSaveAs, m_acUndo, m_acRedo, m_acExport, m_acImport, m_acNames,
                       m_acParams, m_acDensity, m_acExit})
        connect(a, &QAction::triggered, this, [this] { takeInEdit(); });
    connect(m_acOpen, &QAction::triggered, this, [this] { acOpenExecute(); });
    connect(m_acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    connect(m_acSaveAs, &QAction::triggered, this, [this] { acSaveAsExecute(); });
    connect(m_acUndo, &QAction::triggered, this, [this] { acUndoExecute(); });
    connect(m_acRedo, &QAction::triggered, this, [this] { acRedoExecute(); });
    connect(m_acExport, &QAction::triggered, this, [this] { acExportExecute(); });
    connect(m_acImport, &QAction::triggered, this, [this] { acImportExecute(); });
    connect(m_acNames, &QAction::triggered, this, [this] { acValveNamesExecute(); });
    connect(m_acParams, &QAction::triggered, this, [this] { acParameterExecute(); });
    connect(m_acDensity, &QAction::triggered, this, [this] { acDensityExecute(); });
    connect(m_acExit, &QAction::triggered, this, [this] {
        if (acExitExecute())
            close();
    });

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("dxBarManager1"));
    QMenu* file = bar->addMenu(QStringLiteral("文件管理"));
    file->setObjectName(QStringLiteral("smFile"));
    file->addAction(m_acOpen);
    file->addAction(m_acSave);
    file->addAction(m_acSaveAs);
    QMenu* edit = bar->addMenu(m_english ? QStringLiteral("Edit") : QStringLiteral("编辑"));
    edit->setObjectName(QStringLiteral("smEdit"));
    edit->addAction(m_acUndo);
    edit->addAction(m_acRedo);
    bar->addAction(m_acParams);
    bar->addAction(m_acExit);

    QToolBar* tb = addToolBar(QStringLiteral("tools"));
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {m_acOpen, m_acSave, m_acSaveAs, m_acUndo, m_acRedo, m_acExport, m_acImport, m_acNames,
                       m_acParams, m_acDensity, m_acExit})
        tb->addAction(a);
}

void TfrmMain::buildWindow()
{
    resize(1560, 900);
    buildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    const ChainPanelParts parts(m_labelNo);
    m_steps = new TChainStepPanel(parts, m_english);
    m_stepEdit = new TChainStepEditorPanel(parts, m_msg, m_english);
    m_machine = new TChainMachinePanel(parts, m_msg);
    m_actions = new TChainActionPanel(parts, m_english);
    row->addWidget(m_steps);
    row->addWidget(m_stepEdit);
    row->addWidget(m_machine);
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
    connect(p->edtzs, &QSpinBox::editingFinished, this, [this] {
        // The question takes the focus away, which finishes editing again.
        if (!m_askingNeedles && m_steps->edtzs->value() != m_prog.TotalNeedles)
            changeTotalNeedles(m_steps->edtzs->value());
    });
    connect(p->bjCell, &TCell::OnMouseLClick, this, [this](int, int r) {
        if (r >= 1)
            stepListClick(r);
    });
    // Keys move the highlight too; the step shown follows it.
    connect(p->bjCell, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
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
            if (m_editor->setFeeder(i, v))
                refreshUsedMarks();
        });
    }
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        connect(p->setButtons[size_t(i)], &TColorButton::clicked, this, [this, i] {
            takeInEdit();
            acSelectionExecute(i);
        });
    connect(p->setsButton, &TColorButton::clicked, this, [this] { acSelectionExecute(0); });
}

void TfrmMain::connectActionPanel()
{
    TChainActionPanel* p = m_actions;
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
        if (m_prog.CurrentAction < 0)
            return;
        const int r = valveCursorRow();
        const ValveOperation op = m_editor->valveRow(r);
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
        Tfrmbxcopy dlg(this, m_english, 1, 2);
        if (dlg.exec() == QDialog::Accepted)
            copyAction(dlg.edtbegin(), dlg.edtcopy());
    });
    connect(p->valveButtons[3], &QToolButton::clicked, this, [this] {
        TCell* c = m_actions->Cell1;
        c->MoveCursor(qMax(1, c->CursorColumn()), qMax(1, c->CursorRow() - 1));
    });
    connect(p->valveButtons[4], &QToolButton::clicked, this, [this] {
        TCell* c = m_actions->Cell1;
        c->MoveCursor(qMax(1, c->CursorColumn()), qMin(kValveRows, c->CursorRow() + 1));
    });
    connect(p->Cell2, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r < 1 || r > chain::CirculationRows)
            return;
        takeInEdit();
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        TfrmChainXhsz dlg(this, m_english, qMax<int>(1, e.begin), qMax<int>(1, e.end), e.times);
        if (dlg.exec() == QDialog::Accepted)
            setCirculationRow(r, dlg.edtbegin(), dlg.edtend(), dlg.edttimes());
    });
}

// ---------------------------------------------------------------------------
// steps

int TfrmMain::cursorStepRow() const { return qMax(1, m_steps->bjCell->CursorRow()); }

void TfrmMain::rebuildStepList(int rows)
{
    TCell* bj = m_steps->bjCell;
    const QSignalBlocker quiet(bj);   // a rebuilt list is no move of the user's
    rows = qBound(1, rows, chain::StepRecords);
    bj->SetRowCount(rows + 1, 0);
    bj->ClearCells(1, 1, 2, rows, 0);
    for (int r = 1; r <= m_prog.StepCount && r <= rows; ++r)
        putStepRow(r);
    m_steps->edtbz->setText(QString::number(m_prog.StepCount));
}

void TfrmMain::putStepRow(int row)
{
    const int code = m_prog.steps[size_t(row - 1)].partCode();
    QString name = m_msg.sockPartName(code);
    if (name.isEmpty() && code >= 20 && code < chain::PartCodeCount)
        name = TFrmBjwz::partNames(m_english).value(code);
    m_steps->bjCell->PutText(1, row, 0, name);
    m_steps->bjCell->PutNumber(2, row, 0, code);
}

void TfrmMain::showStep(int row)
{
    m_editor->selectStep(row);
    refreshStepEditors();
    showAction(int(m_editor->currentStep().action()) - 1);
    refreshUsedMarks();
}

void TfrmMain::refreshStepEditors()
{
    TChainStepEditorPanel* p = m_stepEdit;
    const ChainStep& s = m_editor->currentStep();
    m_loading = true;
    m_steps->edtcbx->setText(QString::number(m_editor->currentRow()));
    p->edtdzcs->setValue(s.action());
    p->edtcccs->setValue(s.size());
    p->edtsdcs->setValue(s.speed());
    p->edtxjcs->setValue(s.elastic());
    p->edtmd1->setValue(s.density1());
    p->edtmd2->setValue(s.density2());
    p->hidden[0]->setValue(s.byte(StepField::Interval1));
    p->hidden[1]->setValue(s.byte(StepField::Progression1));
    p->hidden[2]->setValue(s.byte(StepField::Interval2));
    p->hidden[3]->setValue(s.byte(StepField::Progression2));
    p->combfenm->setCurrentIndex(qBound(0, int(s.fanDoor()), 1));
    p->edtwzpy->setValue(s.positionOffset());
    p->edtzzwz->setValue(s.forwardPosition());
    p->edtfzwz->setValue(s.reversePosition());
    p->edtxzfw->setValue(s.selectionRange());
    m_loading = false;
    refreshSwitchLabels();
    refreshModeLabels();
    updatePositionPanel();
    refreshFeeders();
}

void TfrmMain::takeInEdit()
{
    if (m_takingIn || m_loading || !m_steps)
        return;
    m_takingIn = true;
    // Text typed into a number field without Enter counts as entered.
    for (QAbstractSpinBox* s : centralWidget()->findChildren<QAbstractSpinBox*>())
        s->interpretText();
    if (m_actionTyped) {
        m_actionTyped = false;
        showAction(m_stepEdit->edtdzcs->value() - 1);
    }
    // The needles question is answered before the command goes on.
    if (!m_askingNeedles && m_steps->edtzs->value() != m_prog.TotalNeedles)
        changeTotalNeedles(m_steps->edtzs->value());
    m_takingIn = false;
}

void TfrmMain::moveStepCursor(int row)
{
    const QSignalBlocker quiet(m_steps->bjCell);
    m_steps->bjCell->MoveCursor(1, row);
}

void TfrmMain::stepCursorMoved(int row)
{
    if (row == m_editor->currentRow() || row > chain::StepRecords)
        return;
    takeInEdit();
    storeEditors();
    showStep(row);
}

void TfrmMain::storeEditors()
{
    m_editor->storeStep();
    updatePositionPanel();
}

void TfrmMain::markModified() { m_editor->markModified(); }

void TfrmMain::refreshSwitchLabels()
{
    const uint8_t sw = m_editor->currentStep().switches();
    for (int i = 0; i < TChainStepEditorPanel::SwitchCount; ++i)
        m_stepEdit->switchLabels[i]->setFill((sw & TChainStepEditorPanel::switchBit(i)) ? Green : Cream);
}

void TfrmMain::toggleSwitch(int bit)
{
    takeInEdit();
    m_editor->toggleSwitch(bit);
    refreshSwitchLabels();
}

void TfrmMain::refreshModeLabels()
{
    TChainStepEditorPanel* p = m_stepEdit;
    const ChainStep& s = m_editor->currentStep();
    const int rotation = s.rotation();
    const QColor rot[3] = {Cream, Green, Yellow};
    p->edtzx->setText(m_msg.rotationName(rotation));
    p->edtzx->setFill(rot[qBound(0, rotation, 2)]);
    const QColor sel[4] = {Cream, Green, Yellow, Blue};
    p->edtxzzl->setText(m_msg.selectionName(s.needleSelection()));
    p->edtxzzl->setFill(sel[qBound(0, int(s.needleSelection()), 3)]);
    p->edtmdxzzl->setText(m_msg.selectionName(s.terryKnife()));
    p->edtmdxzzl->setFill(sel[qBound(0, int(s.terryKnife()), 3)]);
    const int circulation = s.circulation();
    const int mode = circulation & 3;
    if (mode == 2) {
        p->edtltxh->setText(m_msg.circulationName(2) + QLatin1Char('-') + QString::number(circulation >> 2));
        p->edtltxh->setFill(Yellow);
    } else {
        p->edtltxh->setText(m_msg.circulationName(mode == 1 ? 1 : 0));
        p->edtltxh->setFill(mode == 1 ? Green : Cream);
    }
}

void TfrmMain::updatePositionPanel()
{
    const int i = m_prog.CurrentStep;
    const int rotation = m_editor->currentStep().rotation();
    bool visible = rotation == 1 || rotation == 2;
    if (i + 1 < m_prog.StepCount && m_prog.steps[size_t(i + 1)].rotation() != 0)
        visible = true;
    if (i >= 1 && i - 1 < m_prog.StepCount && m_prog.steps[size_t(i - 1)].rotation() != 0)
        visible = true;
    m_stepEdit->zxPanel1->setVisible(visible);
}

void TfrmMain::setRotation(int v)
{
    m_editor->setRotation(v);
    refreshModeLabels();
    if (m_editor->currentStep().rotation() != 0)
        m_stepEdit->zxPanel1->setVisible(true);
}

void TfrmMain::setNeedleSelection(int v)
{
    m_editor->setNeedleSelection(v);
    refreshModeLabels();
}

void TfrmMain::setTerryKnife(int v)
{
    m_editor->setTerryKnife(v);
    refreshModeLabels();
}

void TfrmMain::setCirculation(int v)
{
    m_editor->setCirculation(v);
    refreshModeLabels();
}

QColor TfrmMain::slotColour(quint8 high) const
{
    return high >= 128 ? Red : high >= 64 ? Green : Qt::white;
}

void TfrmMain::refreshFeeders()
{
    TCell* sz = m_stepEdit->szCell;
    TCell* zz = m_stepEdit->zzCell;
    const size_t i = size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1));
    for (int r = 1; r <= kYarnRows; ++r) {
        const YarnSlot& y = m_prog.yarnSlots[i][size_t(r - 1)];
        sz->PutNumber(2, r, 0, y.count());
        const QColor c = slotColour(y.high);
        sz->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : sz->PaletteIndexOf(c.rgb(), 1));
        if (r <= 11)
            m_machine->yarnShapes[size_t(r - 1)]->setBrush(c);
        if (r >= 8 && r <= 11)
            m_machine->dirLabels[size_t(r - 8)]->setText(
                m_msg.text((y.high & SlotBytes::Direction) ? ChainText::DirectionForward : ChainText::DirectionReverse));
    }
    for (int r = 1; r <= kMainRows; ++r) {
        const MainSlot& m = m_prog.mainSlots[i][size_t(r - 1)];
        zz->PutNumber(2, r, 0, m.count());
        const QColor c = slotColour(m.high);
        zz->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : zz->PaletteIndexOf(c.rgb(), 1));
        m_machine->mainShapes[size_t(r - 1)]->setBrush(c);
    }
}

void TfrmMain::setYarnSlot(int slot, quint8 low, quint8 high)
{
    m_editor->setYarnSlot(slot, low, high);
    refreshFeeders();
}

void TfrmMain::setMainSlot(int slot, quint8 low, quint8 high)
{
    m_editor->setMainSlot(slot, low, high);
    refreshFeeders();
}

void TfrmMain::openYarnDialog(int slot)
{
    if (slot < 1 || slot > kYarnRows)
        return;
    takeInEdit();
    m_stepEdit->szCell->MoveCursor(1, slot);
    const YarnSlot& y = m_prog.yarnSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzsz dlg(this, m_english, ChainMessages::yarnSlotName(slot - 1), y.low, y.high);
    if (dlg.exec() == QDialog::Accepted)
        setYarnSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::openMainDialog(int slot)
{
    if (slot < 1 || slot > chain::MainSlotCount)
        return;
    takeInEdit();
    m_stepEdit->zzCell->MoveCursor(1, slot);
    const MainSlot& m = m_prog.mainSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzzsz dlg(this, m_english, m_msg.mainSlotName(slot - 1), m.low, m.high);
    if (dlg.exec() == QDialog::Accepted)
        setMainSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::stepListClick(int row)
{
    takeInEdit();
    // A click on the row already shown (the highlight moved there first) shows nothing new.
    if (row == m_editor->currentRow())
        return;
    if (row != 1 || m_prog.StepCount >= 1)
        storeEditors();
    moveStepCursor(row);
    showStep(row);
}

void TfrmMain::stepListDoubleClick(int row)
{
    takeInEdit();
    const int code = row <= m_prog.StepCount ? m_prog.steps[size_t(row - 1)].partCode() : 0;
    TFrmBjwz dlg(this, m_english, code);
    if (dlg.exec() == QDialog::Accepted)
        setStepPart(row, dlg.partCode());
}

bool TfrmMain::stepListEdit(const std::function<int()>& op)
{
    storeEditors();
    const int row = op();
    if (row < 1)
        return false;
    rebuildStepList(stepListRows(m_prog.StepCount, m_steps->bjCell->RowCount() - 1));
    moveStepCursor(row);
    showStep(row);
    return true;
}

bool TfrmMain::setStepPart(int row, int partCode)
{
    if (row >= 1 && row <= m_prog.StepCount) {
        storeEditors();
        if (!m_editor->setStepPart(row, partCode))
            return false;
        putStepRow(row);
        return true;
    }
    // An empty row: a new step after the last one, shown with no action.
    return stepListEdit([&] { return m_editor->setStepPart(row, partCode); });
}

bool TfrmMain::insertStep(int partCode)
{
    // The step on screen is where the new one goes.
    return stepListEdit([&] { return m_editor->insertStep(m_editor->currentRow(), partCode); });
}

void TfrmMain::deleteStep()
{
    takeInEdit();
    TCell* bj = m_steps->bjCell;
    const int row = m_editor->currentRow();   // the step on screen
    storeEditors();
    const QSignalBlocker quiet(bj);
    if (m_editor->deleteStep(row)) {
        rebuildStepList(bj->RowCount() - 1);
    } else if (bj->RowCount() - 1 > m_prog.StepCount + 1) {
        bj->DeleteGridRows(row, 1, 0); // an empty row: only the grid row goes
    }
    m_steps->edtbz->setText(QString::number(m_prog.StepCount));
    const int stay = qBound(1, row, bj->RowCount() - 1);
    moveStepCursor(stay);
    showStep(stay);
}

bool TfrmMain::copySteps(int from, int to, int target)
{
    return stepListEdit([&] { return m_editor->copySteps(from, to, target); });
}

void TfrmMain::stepUp()
{
    takeInEdit();
    const int row = m_editor->currentRow();
    if (row <= 1)
        return;
    storeEditors();
    moveStepCursor(row - 1);
    showStep(row - 1);
}

void TfrmMain::stepDown()
{
    takeInEdit();
    const int row = m_editor->currentRow();
    // The last grid row is as far as it goes.
    if (row >= m_steps->bjCell->RowCount() - 1)
        return;
    storeEditors();
    moveStepCursor(row + 1);
    showStep(row + 1);
}

void TfrmMain::changeTotalNeedles(int newTotal)
{
    newTotal = qBound(0, newTotal, chain::MaxTotalNeedles);
    if (newTotal == m_prog.TotalNeedles)
        return;
    storeEditors();
    m_askingNeedles = true;
    const bool changed = m_editor->changeTotalNeedles(newTotal);
    m_askingNeedles = false;
    // Cancelled, the editor goes back to the count the program keeps.
    m_steps->edtzs->setValue(m_prog.TotalNeedles);
    if (!changed)
        return;
    moveStepCursor(m_prog.CurrentStep + 1);
    showStep(m_prog.CurrentStep + 1);
    refreshPreviews();
}

// ---------------------------------------------------------------------------
// actions and the valve list

int TfrmMain::valveCursorRow() const { return qMax(1, m_actions->Cell1->CursorRow()); }

int TfrmMain::filledValveRows() const { return m_editor->filledValveRows(); }

void TfrmMain::showAction(int k, bool force)
{
    m_actions->edtdz->setText(QString::number(k + 1));
    if (m_editor->showAction(k, force))
        showValveList();
}

void TfrmMain::showValveList()
{
    TCell* list = m_actions->Cell1;
    for (int r = 1; r <= kValveRows; ++r) {
        const ValveOperation op = m_editor->valveRow(r);
        if (op.valve == 0) {
            for (int c = 1; c <= 3; ++c)
                list->PutText(c, r, 0, QString());
            list->PutBackColor(2, r, 0, TCell::White);
            continue;
        }
        const QString io = m_editor->valveIoText(r);
        list->PutNumber(1, r, 0, op.valve);
        list->PutText(2, r, 0, io);
        list->PutText(3, r, 0, ValveTable::angleText(op.angle));
        list->PutBackColor(2, r, 0, list->PaletteIndexOf((ChainEditor::isInText(io) ? Green : Red).rgb(), 1));
    }
    const bool shown = m_prog.CurrentAction >= 0;
    if (shown)
        refreshFeederEditors();
    refreshOverview();
    for (QToolButton* b : m_actions->valveButtons)
        b->setEnabled(shown);
    // The set numbers belong to the action shown; with none there is
    // nowhere to keep a number typed.
    for (QSpinBox* e : m_machine->feederEdits)
        e->setEnabled(shown);
}

void TfrmMain::refreshFeederEditors()
{
    const int k = m_prog.CurrentAction;
    if (k < 0)
        return;
    m_loading = true;
    for (int f = 0; f < FeederJacWords::FeederCount; ++f) {
        // A number past the 20 sets (from an imported file) is shown and
        // kept as it is; its preview stays empty.
        const int set = m_prog.actions[size_t(k)].feederJacWords.feeder(FeederJacWords::Feeder(f));
        QSpinBox* e = m_machine->feederEdits[size_t(f)];
        e->setMaximum(qMax(chain::SelectionSetCount, set));
        e->setValue(set);
    }
    m_loading = false;
    refreshPreviews();
}

void TfrmMain::refreshPreview(int feeder)
{
    const int set = m_machine->feederEdits[size_t(feeder)]->value();
    if (set < 1 || set > chain::SelectionSetCount) {
        m_machine->previews[size_t(feeder)]->setNeedles(QByteArray(), m_prog.TotalNeedles);
        return;
    }
    const auto& bytes = m_prog.selectionSets[size_t(set - 1)].bytes;
    m_machine->previews[size_t(feeder)]->setNeedles(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), m_prog.TotalNeedles);
}

void TfrmMain::refreshPreviews()
{
    for (int f = 0; f < FeederJacWords::FeederCount; ++f)
        refreshPreview(f);
}

void TfrmMain::refreshOverview()
{
    bool in[chain::ValveCount] = {};
    bool out[chain::ValveCount] = {};
    for (int r = 1; r <= kValveRows; ++r) {
        const int v = m_editor->valveRow(r).valve;
        if (v < 1 || v > chain::ValveCount)
            continue;
        (m_editor->valveRow(r).state == 1 ? in : out)[v - 1] = true;
    }
    for (int i = 0; i < chain::ValveCount; ++i)
        m_actions->valveShapes[size_t(i)]->setBrush(in[i] && out[i] ? Blue : out[i] ? Red : in[i] ? Green : Qt::white);
}

void TfrmMain::refreshUsedMarks()
{
    const auto actions = m_prog.usedActions();
    for (int i = 0; i < chain::ActionCount; ++i)
        m_actions->actionButtons[size_t(i)]->setBackColor(actions[size_t(i)] ? Green : Cream);
    const auto sets = m_prog.usedSelectionSets();
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        m_machine->setButtons[size_t(i)]->setBackColor(sets[size_t(i)] ? Green : Cream);
    refreshCirculation();
}

void TfrmMain::refreshCirculation()
{
    TCell* c = m_actions->Cell2;
    for (int r = 1; r <= chain::CirculationRows; ++r) {
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        const bool empty = e.begin == 0 && e.end == 0 && e.times == 0;
        c->PutText(1, r, 0, empty ? QString() : QString::number(e.begin));
        c->PutText(2, r, 0, empty ? QString() : QString::number(e.end));
        c->PutText(3, r, 0, empty ? QString() : QString::number(e.times));
    }
}

void TfrmMain::setCirculationRow(int row, int begin, int end, int times)
{
    m_editor->setCirculationRow(row, begin, end, times);
    refreshCirculation();
}

void TfrmMain::showValveTip(int valve)
{
    if (valve < 1 || valve > chain::ValveCount)
        return;
    m_actions->edttip->setText(m_msg.text(ChainText::ValveTipPrefix) + QString::number(valve) + QStringLiteral("--")
                               + m_names[size_t(valve - 1)]);
}

bool TfrmMain::insertValve(int valve, const QString& io, int angle)
{
    const int row = m_editor->insertValve(valveCursorRow(), valve, io, angle);
    if (row < 1)
        return false;
    showValveList();
    m_actions->Cell1->MoveCursor(1, row);
    refreshUsedMarks();
    return true;
}

bool TfrmMain::editValve(int row, int valve, const QString& io, int angle)
{
    if (m_editor->editValve(row, valve, io, angle) < 1)
        return false;
    showValveList();
    return true;
}

void TfrmMain::valveRowDoubleClick(int row)
{
    takeInEdit();
    if (m_prog.CurrentAction < 0 || row < 1 || row > kValveRows)
        return;
    const ValveOperation op = m_editor->valveRow(row);
    const QString io = m_editor->valveIoText(row);
    TfrmQfdz dlg(this, m_english, op.valve > 0 ? op.valve : 1, ChainEditor::ioState(io), io, op.angle);
    if (dlg.exec() == QDialog::Accepted)
        editValve(row, dlg.valve(), dlg.ioText(), dlg.angle());
}

bool TfrmMain::deleteValve()
{
    const int row = valveCursorRow();
    if (!m_editor->deleteValve(row))
        return false;
    showValveList();
    m_actions->Cell1->MoveCursor(1, row);
    return true;
}

bool TfrmMain::copyAction(int from, int to)
{
    if (!m_editor->copyAction(from, to))
        return false;
    if (to - 1 == m_prog.CurrentAction)
        showValveList();
    refreshUsedMarks();
    return true;
}

// ---------------------------------------------------------------------------
// undo and redo

bool TfrmMain::acUndoExecute()
{
    takeInEdit();
    if (!m_editor->undo())
        return false;
    showProgram();
    return true;
}

bool TfrmMain::acRedoExecute()
{
    takeInEdit();
    if (!m_editor->redo())
        return false;
    showProgram();
    return true;
}

void TfrmMain::showProgram()
{
    // The step and the action that were current at the edit come back with it.
    const int action = m_prog.CurrentAction;
    m_steps->edtzs->setValue(m_prog.TotalNeedles);
    rebuildStepList(stepListRows(m_prog.StepCount, m_steps->bjCell->RowCount() - 1));
    const int row = m_editor->currentRow();
    moveStepCursor(row);
    refreshStepEditors();
    // Shown afresh, not left: the program comes back exactly as it was.
    showAction(action, true);
    refreshUsedMarks();
    refreshPreviews();
}

// ---------------------------------------------------------------------------
// file commands

void TfrmMain::prepareForFile()
{
    takeInEdit();
    storeEditors();
    m_editor->storeList();
    showAction(m_prog.CurrentAction, true);
    refreshUsedMarks();
}

void TfrmMain::showFailedStep()
{
    const int row = m_prog.CurrentStep + 1;
    moveStepCursor(row);
    showStep(row);
}

bool TfrmMain::saveBeforeReplacing()
{
    if (!m_editor->modified())
        return true;
    const Prompts::Answer a = m_prompts->ask(m_msg.text(ChainText::Caption), m_msg.text(ChainText::OpenSaveQuestion),
                                             Prompts::Buttons::YesNoCancel);
    if (a == Prompts::Answer::No)
        return true;
    return a == Prompts::Answer::Yes && acSaveExecute() == Result::Done;
}

TfrmMain::Result TfrmMain::acOpenExecute()
{
    takeInEdit();
    if (!saveBeforeReplacing())
        return Result::Cancelled;
    storeEditors();
    m_editor->storeList();
    const Result r = m_cmd->open();
    if (r == Result::Done)
        afterOpen();
    return r;
}

TfrmMain::Result TfrmMain::openFile(const QString& path, ChainFormat format)
{
    storeEditors();
    m_editor->storeList();
    const Result r = m_cmd->openFile(path, format);
    if (r == Result::Done)
        afterOpen();
    return r;
}

ChainFormat TfrmMain::guessFormat(const QString& path)
{
    if (path.toUpper().endsWith(QLatin1String(".CA7")))
        return ChainFormat::Ca7;
    QFile f;
    if (!FileNames::openForReading(f, path, nullptr))
        return ChainFormat::Cat7F;
    const QByteArray head = f.read(64);
    const qint64 size = f.size();
    if (head.size() < 12)
        return ChainFormat::Cat7F;
    if (ChainFile::isEnciphered(head))
        return ChainFormat::CatOld;
    const int steps = quint8(head[8]) | (quint8(head[9]) << 8);
    if (size == ChainLayout::StepsAt + qint64(ChainLayout::StepRecord7Bytes) * steps)
        return ChainFormat::Cat7F;
    if (size == ChainLayout::StepsAt + qint64(ChainLayout::StepRecordOldBytes) * steps)
        return ChainFormat::Cat6F;
    if (size == ChainLayout::OldStepsAt + qint64(ChainLayout::StepRecordOldBytes) * steps)
        return ChainFormat::CatOld;
    return ChainFormat::Cat7F;
}

TfrmMain::Result TfrmMain::openFileAtStart(const QString& path)
{
    takeInEdit();
    if (!saveBeforeReplacing())
        return Result::Cancelled;
    return openFile(FileNames::absolute(path), guessFormat(path));
}

void TfrmMain::afterOpen()
{
    // A file that ended early comes in marked as changed; keep that mark.
    const bool saved = m_prog.SavedFlag;
    m_editor->programOpened();
    m_steps->edtzs->setValue(m_prog.TotalNeedles);
    rebuildStepList(qMax(50, qMin(chain::StepRecords, m_prog.StepCount + 10)));
    moveStepCursor(1);
    showStep(1);
    refreshPreviews();
    refreshTitle();
    m_editor->beginHistory(saved);
}

TfrmMain::Result TfrmMain::acSaveExecute()
{
    prepareForFile();
    const Result r = m_cmd->save();
    afterSave(r);
    return r;
}

TfrmMain::Result TfrmMain::acSaveAsExecute()
{
    prepareForFile();
    const Result r = m_cmd->saveAs();
    afterSave(r);
    return r;
}

void TfrmMain::afterSave(Result r)
{
    if (!m_prog.validate().ok()) {
        showFailedStep();
        return;
    }
    // The highlight stays on the step on screen: moving it past the last
    // step alone would leave the editors on one step and the list on another.
    if (r == Result::Done)
        m_editor->setClean();
    refreshTitle();
}

void TfrmMain::acExportExecute()
{
    takeInEdit();
    TFrmdzxz dlg(this, m_english, TFrmdzxz::Mode::Export, qMax(1, m_prog.CurrentAction + 1));
    if (dlg.exec() == QDialog::Accepted)
        exportAction(dlg.action() - 1);
}

void TfrmMain::acImportExecute()
{
    takeInEdit();
    TFrmdzxz dlg(this, m_english, TFrmdzxz::Mode::Import, qMax(1, m_prog.CurrentAction + 1));
    if (dlg.exec() == QDialog::Accepted)
        importAction(dlg.action() - 1);
}

TfrmMain::Result TfrmMain::exportAction(int index)
{
    prepareForFile();
    return m_cmd->exportAction(index);
}

TfrmMain::Result TfrmMain::importAction(int index)
{
    Result r = Result::Failed;
    m_editor->storeList();
    m_editor->edit([&] {
        r = m_cmd->importAction(index);
        return r == Result::Done;
    });
    if (r == Result::Done) {
        if (index == m_prog.CurrentAction)
            showAction(index, true);
        refreshUsedMarks();
    }
    return r;
}

bool TfrmMain::loadValveNames(const QString& path, bool quiet)
{
    QString error;
    if (!ValveNames::read(path, m_english, m_names, &error, m_english)) {
        if (quiet)
            statusBar()->showMessage(error);
        else
            m_prompts->message(m_msg.text(ChainText::Caption), error, Prompts::Icon::Warning);
        return false;
    }
    return true;
}

bool TfrmMain::acValveNamesExecute()
{
    takeInEdit();
    const QString path = m_prompts->openFileName(QString(), m_msg.text(ChainText::CfgFileFilter), m_appDir);
    if (path.isEmpty())
        return false;
    return loadValveNames(path);
}

void TfrmMain::acParameterExecute()
{
    takeInEdit();
    // The dialog writes the valve parameters and machine parameters itself
    // on OK; as one edit it can be taken back.
    m_editor->edit([&] {
        TfrmCssz dlg(this, m_english, *m_prompts, m_prog, m_names, &m_profile);
        return dlg.exec() == QDialog::Accepted;
    });
}

void TfrmMain::acDensityExecute()
{
    takeInEdit();
    const DensityTables& d = m_prog.densityTables;
    TFrmztljmd dlg(this, m_english, d.needleDensity, d.edgeDensity, d.elasticSpeed);
    if (dlg.exec() == QDialog::Accepted) {
        DensityTables t;
        t.needleDensity = dlg.table(0);
        t.edgeDensity = dlg.table(1);
        t.elasticSpeed = dlg.table(2);
        m_editor->setDensityTables(t);
    }
}

void TfrmMain::acSelectionExecute(int set)
{
    takeInEdit();
    Tfrmxzzlsz::Sets sets{};
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        std::copy(m_prog.selectionSets[size_t(i)].bytes.begin(), m_prog.selectionSets[size_t(i)].bytes.end(),
                  sets[size_t(i)].begin());
    Tfrmxzzlsz dlg(this, m_english, *m_prompts, sets, m_prog.TotalNeedles);
    dlg.selectSet(set);
    if (dlg.exec() == QDialog::Accepted) {
        const auto out = dlg.result();
        std::array<NeedleSelectionSet, chain::SelectionSetCount> changed{};
        for (int i = 0; i < chain::SelectionSetCount; ++i)
            std::copy(out[size_t(i)].begin(), out[size_t(i)].end(), changed[size_t(i)].bytes.begin());
        m_editor->setSelectionSets(changed);
    }
    refreshPreviews();
}

bool TfrmMain::confirmClose()
{
    // A value still being typed counts; then every change is in the program
    // and the changed mark covers it.
    takeInEdit();
    if (!m_editor->modified())
        return true;
    const Prompts::Answer a = m_prompts->ask(m_msg.text(ChainText::Caption), m_msg.text(ChainText::ExitSaveQuestion),
                                             Prompts::Buttons::YesNo);
    if (a != Prompts::Answer::Yes)
        return true;
    // A save that did not happen (cancelled or refused) keeps the window open.
    return acSaveExecute() == Result::Done;
}

bool TfrmMain::acExitExecute()
{
    if (!confirmClose())
        return false;
    m_exitConfirmed = true; // asked once; the close that follows asks nothing more
    return true;
}

void TfrmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Active again: a file another window or program saved meanwhile is said
    // at once. Queued, so the message box is not opened inside the activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, [this] { noticeDiskChange(); }, Qt::QueuedConnection);
}

void TfrmMain::noticeDiskChange()
{
    // The file on disk is no longer what this window holds: closing must ask.
    if (m_cmd->noticeDiskChange()) {
        m_editor->markModified();
        refreshTitle();
    }
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar asks too: unsaved work is never dropped silently.
    if (m_exitConfirmed || confirmClose()) {
        e->accept();
    } else {
        e->ignore();
    }
}
