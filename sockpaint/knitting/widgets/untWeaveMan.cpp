/*
 * Browses a motif library in one of two modes: choosing a stored motif, or saving the preview
 * motif under a typed name. Activate sets the mode, clears the previous results and calls rebuild.
 * rebuild reloads the entry list and scroll range, and scrollTo then fills the thumbnail slots,
 * four per row, starting at the scroll row. The selected entry lives in m_selected, and the list,
 * thumbnail colours and name field follow it. Signal blockers stop programmatic list and
 * scroll-bar changes from re-entering the selection code. Ok either saves, asking before an
 * overwrite, or loads the selected entry; the caller reads the outcome from m_chosen, m_chosenPath
 * and m_savedPath.
 */
#include "untWeaveMan.h"

#include "WeaveImage.h"
#include "common/Prompts.h"
#include "sockpaint/document/PaintMessages.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Colour passed to SetColor for the selected thumbnail and the preview; every other visible
// thumbnail gets kOther.
const QColor kSelected(Qt::blue);
const QColor kOther(Qt::red);
}

TWeaveManager::TWeaveManager(bool english, Prompts& ask, QWidget* parent)
    : QDialog(parent), m_english(english), m_ask(ask)
{
    setObjectName(QStringLiteral("WeaveManager"));
    setWindowTitle(english ? QStringLiteral("Pattern Manager") : QStringLiteral("模子管理"));
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabSet1"));
    m_tabs->addTab(QStringLiteral("Pattern"));
    left->addWidget(m_tabs);
    auto* browse = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setFixedWidth(140);
    // A row of -1 (cleared list) or the row already selected is ignored, so SelectEntry does not
    // run twice for one choice.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_selected)
            SelectEntry(row);
    });
    browse->addWidget(m_list);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("ScrollBox1"));
    // Four 96-pixel thumbnails across and down, plus a 1-pixel margin on each side.
    box->setFixedSize(4 * 96 + 2, 4 * 96 + 2);
    box->setStyleSheet(QStringLiteral("#ScrollBox1 { background: #808080; }"));
    for (int i = 0; i < Thumbnails; ++i) {
        auto* t = new TWeaveImage(box);
        t->setObjectName(QStringLiteral("WeaveImage%1").arg(i + 1));
        // Slot i goes to column i % 4, row i / 4; slot 5, for example, is placed at (97, 97).
        t->setGeometry(96 * (i % 4) + 1, 96 * (i / 4) + 1, 96, 96);
        connect(t, &TWeaveImage::clicked, this, [this, i] { ClickThumbnail(i); });
        m_thumbs[size_t(i)] = t;
    }
    browse->addWidget(box);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("ScrollBar1"));
    // scrollTo updates m_scroll before setting the bar with signals blocked, so this only redraws
    // on a user scroll.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != m_scroll) {
            m_scroll = v;
            showThumbnails();
        }
    });
    browse->addWidget(m_scrollBar);
    left->addLayout(browse);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    m_preview = new TWeaveImage(this);
    m_preview->setObjectName(QStringLiteral("WeaveImage"));
    m_preview->setFixedSize(137, 137);
    m_preview->SetColor(kSelected);
    right->addWidget(m_preview);
    m_nameLabel = new QLabel(english ? QStringLiteral("Name") : QStringLiteral("名称"), this);
    m_nameLabel->setObjectName(QStringLiteral("Label1"));
    right->addWidget(m_nameLabel);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EdtName"));
    right->addWidget(m_name);
    right->addStretch(1);
    m_ok = new QPushButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnok"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TWeaveManager::Ok);
    m_cancel = new QPushButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btncancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_delete = new QPushButton(english ? QStringLiteral("Delete") : QStringLiteral("删除模子"), this);
    m_delete->setObjectName(QStringLiteral("btndelete"));
    connect(m_delete, &QPushButton::clicked, this, &TWeaveManager::DeleteSelected);
    for (QPushButton* b : {m_ok, m_cancel, m_delete})
        right->addWidget(b);
    top->addLayout(right);
    Activate(ChooseMode, QString());
}

void TWeaveManager::message(const QString& text)
{
    m_ask.message(PaintText(PaintMsg::CaptionInformation, m_english), text, Prompts::Icon::Information);
}

void TWeaveManager::Activate(Mode mode, const QString& scratchFile)
{
    m_mode = mode;
    // Results are cleared on every activation, so a reused dialog never returns an earlier choice
    // or save.
    m_chosen.reset();
    m_chosenPath.clear();
    m_savedPath.clear();
    if (mode == SaveMode)
        setWindowTitle(m_english ? QStringLiteral("Save Pattern") : QStringLiteral("保存模子"));
    else
        setWindowTitle(m_english ? QStringLiteral("Select Pattern") : QStringLiteral("选择模子"));
    // The preview is emptied first, so without a scratch file the save mode saves an empty motif.
    m_preview->SetMotif(TMotif());
    if (!scratchFile.isEmpty())
        m_preview->SetFileName(scratchFile);
    const bool save = mode == SaveMode;
    // The preview, name field and label exist only for saving; choose mode hides and disables
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_preview, m_name, m_nameLabel}) {
        w->setVisible(save);
        w->setEnabled(save);
    }
    m_name->clear();
    m_selected = -1;
    rebuild();
}

void TWeaveManager::rebuild()
{
    // The entries are re-read from the library on every rebuild, so the list reflects deletions
    // and new saves.
    m_entries = m_library.Entries();
    {
        // Without the blocker, clear and addItem would emit currentRowChanged and select an entry.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const QString& e : m_entries)
            m_list->addItem(MotifLibrary::DisplayName(e));
    }
    if (m_selected >= int(m_entries.size()))
        m_selected = -1;
    // Entries form rows of four, rounded up. With 4 rows visible, 22 entries give 6 rows and a
    // scroll maximum of 2; 10 entries give 3 rows and a maximum of 0.
    const int rows = (int(m_entries.size()) + 3) / 4;
    {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, std::max(0, rows - 4));
        m_scrollBar->setPageStep(4);
    }
    scrollTo(0);
}

void TWeaveManager::scrollTo(int row)
{
    // The row is clamped to the bar's range, and the value is set with signals blocked so the
    // valueChanged handler does not redraw a second time.
    m_scroll = std::clamp(row, 0, m_scrollBar->maximum());
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setValue(m_scroll);
    showThumbnails();
}

void TWeaveManager::showThumbnails()
{
    for (int i = 0; i < Thumbnails; ++i) {
        TWeaveImage* t = m_thumbs[size_t(i)];
        // The entry shown in a slot is four per scrolled row plus the slot; scroll 2 with slot 5
        // shows entry 13.
        const int index = 4 * m_scroll + i;
        // Slots past the last entry are emptied and hidden.
        if (index >= int(m_entries.size())) {
            t->SetMotif(TMotif());
            t->setToolTip(QString());
            t->setVisible(false);
            continue;
        }
        t->setVisible(true);
        // A damaged file shows an empty thumbnail; choosing it says why.
        if (!t->SetFileName(m_library.PathOf(m_entries[index])))
            t->SetMotif(TMotif());
        t->setToolTip(m_entries[index]);
        t->SetColor(index == m_selected ? kSelected : kOther);
    }
}

// Called from the list. The view scrolls only when the entry's row is off screen: index 21 is row
// 5, so with rows 0..3 shown it scrolls, and scrollTo clamps the row to the maximum.
void TWeaveManager::SelectEntry(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    m_selected = index;
    {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(index);
    }
    m_name->setText(MotifLibrary::DisplayName(m_entries[index]));
    const int row = index / 4;
    if (row < m_scroll || row >= m_scroll + 4)
        scrollTo(row);
    else
        showThumbnails();
}

// A clicked slot is always on screen, so this only redraws; the entry name goes into the name
// field as stored.
void TWeaveManager::ClickThumbnail(int slot)
{
    const int index = 4 * m_scroll + slot;
    if (slot < 0 || slot >= Thumbnails || index >= int(m_entries.size()))
        return;
    m_selected = index;
    {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(index);
    }
    m_name->setText(m_entries[index]);
    showThumbnails();
}

void TWeaveManager::SetName(const QString& name)
{
    m_name->setText(name);
}

void TWeaveManager::Ok()
{
    if (m_mode == SaveMode) {
        // FileNameFor returns an empty name for an unusable name; the message tells a blank name
        // apart from other refusals.
        const QString file = MotifLibrary::FileNameFor(m_name->text());
        if (file.isEmpty()) {
            // Say why nothing happens; the dialog stays with what was typed.
            message(PaintText(m_name->text().trimmed().isEmpty() ? PaintMsg::MotifNameEmpty : PaintMsg::MotifNameOutside,
                              m_english));
            m_name->setFocus();
            return;
        }
        // Answering anything but Yes to the overwrite question closes the dialog with m_savedPath
        // still empty, so nothing is reported as saved.
        if (m_library.Exists(file)
            && m_ask.ask(PaintText(PaintMsg::CaptionInformation, m_english),
                         PaintText(PaintMsg::MotifExistsOverwrite, m_english), Prompts::Buttons::YesNo)
                   != Prompts::Answer::Yes) {
            accept();
            return;
        }
        QString error;
        if (!m_library.Save(file, m_preview->Motif(), &error)) {
            // The new motif exists only in this dialog: it stays open with the
            // name, to be saved under another one.
            message(PaintText(PaintMsg::CannotWriteFile, m_english).arg(m_library.PathOf(file), error));
            m_name->setFocus();
            return;
        }
        // m_savedPath is set only after a successful save.
        m_savedPath = m_library.PathOf(file);
        accept();
        return;
    }
    // In choose mode the dialog always accepts. m_chosen stays empty when nothing is selected or
    // the file cannot be loaded, and the damaged case is reported first.
    if (m_selected >= 0 && m_selected < int(m_entries.size())) {
        const QString path = m_library.PathOf(m_entries[m_selected]);
        if (std::optional<TMotif> m = m_library.Load(m_entries[m_selected])) {
            m_chosen = *m;
            m_chosenPath = path;
        } else {
            message(PaintText(PaintMsg::MotifFileDamaged, m_english).arg(path));
        }
    }
    accept();
}

void TWeaveManager::DeleteSelected()
{
    // Without a valid selection there is nothing to delete.
    if (m_selected < 0 || m_selected >= int(m_entries.size()))
        return;
    if (m_ask.ask(PaintText(PaintMsg::CaptionInformation, m_english), PaintText(PaintMsg::MotifDeleteQuestion, m_english),
                  Prompts::Buttons::YesNo)
        != Prompts::Answer::Yes)
        return;
    const QString file = m_entries[m_selected];
    // A failed removal is reported, but the selection is still cleared and the list re-read from
    // the library.
    if (!m_library.Remove(file))
        message(PaintText(PaintMsg::MotifDeleteFailed, m_english).arg(m_library.PathOf(file)));
    m_selected = -1;
    m_name->clear();
    rebuild();
}
