/*
 * Builds three dialogs for the colour commands. TfrmColorsSetting shows one row per source palette
 * index of a request, each with a combo box of shuttle colour items. Picking an item runs
 * ColorConfig::CheckChange, which may warn and put back another item, and OK asks about each
 * duplicated target before closing; Targets turns the chosen items into indices.
 * TChangeColorIndexFrm asks for one colour number from 0 to 255, and Tfrmcolorhh picks two colours
 * from a candidate list, enabling OK only once both are chosen. Messages and questions go through
 * the Prompts object passed in.
 */
#include "untColorsSetting.h"

#include "common/Prompts.h"
#include "common/widgets/ColorButton.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Creates a push button with a Latin-1 object name; its position and connections are left to the
// caller.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}

// ------------------------------------------------------------ TfrmColorsSetting

QColor CaptionColorOn(const QColor& shade)
{
    // Perceived brightness: pure yellow is light, pure blue is dark.
    const int luma = (299 * shade.red() + 587 * shade.green() + 114 * shade.blue()) / 1000;
    // Pure yellow gives (299*255 + 587*255) / 1000 = 225, so its caption is black. Pure blue gives
    // 114*255 / 1000 = 29, so its caption is white.
    return luma < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

TfrmColorsSetting::TfrmColorsSetting(const PatternDocument& doc, const ColorConfig::Request& request, Prompts& prompts,
                                     QWidget* parent)
    : QDialog(parent), m_doc(doc), m_request(request), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmColorsSetting"));
    const bool en = doc.EnglishInterface;
    // The design caption; the English one comes from the translation file too.
    setWindowTitle(PaintText(PaintMsg::ColorsSettingCaption, en));
    const int n = int(request.Sources.size());
    auto* l1 = new QLabel(QStringLiteral("图像颜色"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(24, 8, 80, 18);
    auto* l2 = new QLabel(QStringLiteral("对应梭子色"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(110, 8, 100, 18);
    for (int i = 0; i < n; ++i) {
        const int index = request.Sources[size_t(i)];
        // Rows are placed at fixed positions 18 pixels apart starting at 30, so row 2 sits at 66.
        // Each combo box starts one pixel higher than its swatch.
        const int top = 30 + 18 * i;
        auto* sw = new TColorButton(this);
        sw->setGeometry(24, top, 75, 16);
        // Shown, not pressed: a disabled button would grey its caption,
        // which cannot be read on dark shades.
        sw->setAttribute(Qt::WA_TransparentForMouseEvents);
        sw->setFocusPolicy(Qt::NoFocus);
        const QColor c = QColor::fromRgb(doc.Palette.GetRgb(index));
        sw->setBackColor(c);
        sw->setForeColor(CaptionColorOn(c));
        // Indices up to 32, and 64 and 128, show their name from IndexNames; any other index shows
        // its number.
        const bool named = index <= 32 || index == 64 || index == 128;
        sw->setText(named ? doc.IndexNames[size_t(index)] : QString::number(index));
        m_swatches.push_back(sw);
        auto* cb = new QComboBox(this);
        cb->setObjectName(QStringLiteral("ComboRow%1").arg(i));
        cb->setGeometry(110, top - 1, 80, 18);
        for (const ColorConfig::Item& item : request.Items)
            cb->addItem(item.Text);
        // Each row starts on the item that ItemOfIndex maps its own source index to. reset
        // restores the same choice.
        cb->setCurrentIndex(ColorConfig::ItemOfIndex(request.Items, index));
        // activated fires only when the user picks an item, not when setCurrentIndex is called.
        // Because of this, reset and the correction inside ChooseItem do not call ChooseItem
        // again.
        connect(cb, &QComboBox::activated, this, [this, i](int item) { ChooseItem(i, item); });
        m_rows.push_back(cb);
    }
    // The note goes below the last row; with three rows, y = 30 + 54 + 8 = 92.
    int y = 30 + 18 * n + 8;
    auto* l3 = new QLabel(QStringLiteral("备注：梭子对应颜色为空的自动填充底色"), this);
    l3->setObjectName(QStringLiteral("Label3"));
    l3->setGeometry(12, y, 330, 18);
    y += 22;
    // The extra note shows the full Found count when it is above MaxRows; only the entries in
    // Sources get rows.
    if (request.Found > ColorConfig::MaxRows) {
        auto* more = new QLabel(PaintText(PaintMsg::TooManyColors, en).arg(request.Found), this);
        more->setObjectName(QStringLiteral("LabelMore"));
        more->setWordWrap(true);
        more->setGeometry(12, y, 330, 36);
        y += 40;
    }
    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定"));
    auto* resetButton = makeButton(this, "btnReset", QStringLiteral("重置"));
    auto* cancel = makeButton(this, "btnCancel", QStringLiteral("取消"));
    ok->setGeometry(12, y, 100, 26);
    resetButton->setGeometry(122, y, 100, 26);
    cancel->setGeometry(232, y, 100, 26);
    ok->setDefault(true);
    // With CancelAllowed false, this button is disabled and the reject override also ignores
    // Escape and the close box, so only OK can close the dialog.
    cancel->setEnabled(request.CancelAllowed);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(resetButton, &QPushButton::clicked, this, &TfrmColorsSetting::reset);
    // The height leaves room for the 26-pixel buttons plus a margin below them.
    setFixedSize(346, y + 38);
}

void TfrmColorsSetting::ChooseItem(int row, int item)
{
    // An out-of-range row is ignored.
    if (row < 0 || row >= RowCount())
        return;
    QComboBox* cb = m_rows[size_t(row)];
    cb->setCurrentIndex(item);
    // For a Raw request, the item stands as picked, with no check and no warning.
    if (m_request.Raw)
        return;
    const auto r = ColorConfig::CheckChange(m_request.Items, m_request.Sources[size_t(row)], item, m_doc.MachineType,
                                            m_doc.EnglishInterface);
    if (r.warning.isEmpty())
        return;
    m_prompts.message(PaintText(PaintMsg::CaptionInformation, m_doc.EnglishInterface), r.warning, Prompts::Icon::Warning);
    // After the warning, the combo box is set to the item that CheckChange returned instead of the
    // one picked.
    cb->setCurrentIndex(r.item);
}

std::vector<int> TfrmColorsSetting::Targets() const
{
    std::vector<int> out;
    for (QComboBox* cb : m_rows)
        out.push_back(ColorConfig::IndexOfItem(m_request.Items, cb->currentIndex(), m_doc.Index1F));
    return out;
}

void TfrmColorsSetting::reset()
{
    for (int i = 0; i < RowCount(); ++i)
        m_rows[size_t(i)]->setCurrentIndex(ColorConfig::ItemOfIndex(m_request.Items, m_request.Sources[size_t(i)]));
}

void TfrmColorsSetting::accept()
{
    const std::vector<int> targets = Targets();
    // One warning is asked for each duplicated pair, naming the target of its first row. Any
    // answer other than Yes leaves the dialog open, and only a Yes to every pair accepts.
    for (const auto& [i, j] : ColorConfig::DuplicatePairs(targets, m_doc.Index1F)) {
        (void)j;
        const auto a = m_prompts.ask(PaintText(PaintMsg::CaptionInformation, m_doc.EnglishInterface),
                                     ColorConfig::RepeatedUseText(m_doc, targets[size_t(i)]), Prompts::Buttons::YesNo,
                                     Prompts::Icon::Warning);
        if (a != Prompts::Answer::Yes)
            return;
    }
    QDialog::accept();
}

void TfrmColorsSetting::reject()
{
    // An illegal picture needs a mapping: Escape and the close box do nothing then.
    if (!m_request.CancelAllowed)
        return;
    QDialog::reject();
}

// ------------------------------------------------------------ TChangeColorIndexFrm

TChangeColorIndexFrm::TChangeColorIndexFrm(bool en, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangeColorIndexFrm"));
    setWindowTitle(en ? QStringLiteral("Change the colour number to...") : QStringLiteral("颜色号更换为..."));
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(en ? QStringLiteral("Input the colour number (0-255):") : QStringLiteral("请输入颜色号(0-255)："),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(label);
    m_edit = new QSpinBox(this);
    m_edit->setObjectName(QStringLiteral("edtIndex"));
    m_edit->setRange(0, 255);
    // The number starts at 1 until SetValue is called; the range keeps Value within 0 to 255.
    m_edit->setValue(1);
    lay->addWidget(m_edit);
    auto* row = new QHBoxLayout;
    auto* ok = makeButton(this, "btnOk", en ? QStringLiteral("OK") : QStringLiteral("确定"));
    auto* cancel = makeButton(this, "btnCancel", en ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    lay->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TChangeColorIndexFrm::Value() const { return m_edit->value(); }
void TChangeColorIndexFrm::SetValue(int v) { m_edit->setValue(v); }

// ------------------------------------------------------------ Tfrmcolorhh

Tfrmcolorhh::Tfrmcolorhh(const PatternDocument& doc, const std::vector<int>& candidates, QWidget* parent)
    : QDialog(parent), m_candidates(candidates)
{
    const bool en = doc.EnglishInterface;
    setObjectName(QStringLiteral("frmcolorhh"));
    setWindowTitle(en ? QStringLiteral("Color Exchange") : QStringLiteral("颜色互换"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(en ? QStringLiteral("Color Exchange Option") : QStringLiteral("互换颜色设置"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QHBoxLayout(group);
    m_first = new QComboBox(group);
    m_first->setObjectName(QStringLiteral("cbColor1"));
    m_second = new QComboBox(group);
    m_second->setObjectName(QStringLiteral("cbColor2"));
    for (int c : candidates) {
        // The name lookup uses only the low eight bits of each candidate, so a candidate of 300
        // shows name 44. First and Second still return the full candidate value.
        m_first->addItem(doc.IndexNames[size_t(c & 255)]);
        m_second->addItem(doc.IndexNames[size_t(c & 255)]);
    }
    // Both combo boxes start with no selection, so OK stays disabled until the user picks two
    // colours.
    m_first->setCurrentIndex(-1);
    m_second->setCurrentIndex(-1);
    auto* arrow = new QLabel(QStringLiteral("⇄"), group);
    g->addWidget(m_first);
    g->addWidget(arrow);
    g->addWidget(m_second);
    lay->addWidget(group);
    auto* row = new QHBoxLayout;
    m_ok = makeButton(this, "btnOk", en ? QStringLiteral("OK") : QStringLiteral("确定"));
    auto* cancel = makeButton(this, "btnCancel", en ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    lay->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_first, &QComboBox::currentIndexChanged, this, &Tfrmcolorhh::follow);
    connect(m_second, &QComboBox::currentIndexChanged, this, &Tfrmcolorhh::follow);
    // Called once here so that OK starts out disabled.
    follow();
    setMinimumWidth(300);
}

void Tfrmcolorhh::follow()
{
    // Both colours must be chosen before there is anything to exchange.
    m_ok->setEnabled(m_first->currentIndex() >= 0 && m_second->currentIndex() >= 0);
}

int Tfrmcolorhh::First() const
{
    const int i = m_first->currentIndex();
    // Returns -1 when no colour is chosen; otherwise it returns the candidate at the chosen
    // position.
    return i >= 0 && i < int(m_candidates.size()) ? m_candidates[size_t(i)] : -1;
}

int Tfrmcolorhh::Second() const
{
    const int i = m_second->currentIndex();
    return i >= 0 && i < int(m_candidates.size()) ? m_candidates[size_t(i)] : -1;
}
