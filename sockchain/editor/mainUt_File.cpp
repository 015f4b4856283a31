// TfrmMain: the file commands, the dialogs of the menus, closing.
#include "mainUt.h"

#include "ChainActionPanel.h"
#include "ChainMachinePanel.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"
#include "ChainStepEditorPanel.h"
#include "ChainStepPanel.h"
#include "CsszUt.h"
#include "DzxzUt.h"
#include "XzzlszUt.h"
#include "ZtljmdUt.h"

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
