/*
 * Builds five knitting-layer dialogs from the same few helpers: tr2 picks the English or Chinese
 * text, button creates a named push button, okCancel makes the bottom row wired to accept and
 * reject, and grid makes a fixed-size, read-only table whose row headers carry colour swatches.
 * Each dialog copies the stored values in its constructor and fills its widgets from them. Its
 * getters (Ticked, Config, Params, Sets, ChosenTarget, the index getters) rebuild a result from
 * the widgets only when called, so the caller reads them after exec returns. The two grid dialogs
 * share one pattern: a private load fills the cells from the stored copy both at construction and
 * on ReSet, clicks toggle cell text, and that text is the only state their getters read back.
 */
#include "untLayerDialogs.h"

#include "common/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Both texts are decoded as UTF-8, so the Chinese literals must be stored as UTF-8 in the source
// for the labels to show correctly.
QString tr2(bool en, const char* english, const char* chinese)
{
    return en ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    // Every widget gets an object name so it can be looked up by name with findChild.
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// OK and Cancel at the bottom right, with extra buttons to their left.
QHBoxLayout* okCancel(QDialog* dlg, bool en, std::initializer_list<QPushButton*> extra = {})
{
    // Extra buttons go in first and the stretch follows, which pushes OK and Cancel to the right
    // edge whatever the number of extras.
    auto* row = new QHBoxLayout;
    for (QPushButton* b : extra)
        row->addWidget(b);
    row->addStretch(1);
    auto* ok = button(dlg, "btnOk", tr2(en, "OK", "确定"));
    auto* cancel = button(dlg, "btnCancel", tr2(en, "Cancel", "取消"));
    // As the default button, OK is triggered by Enter.
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    // Connecting to QDialog::accept dispatches virtually, so a dialog that overrides accept or
    // reject gets its own version on these clicks.
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    return row;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& columns, const QStringList& rows,
                   const std::vector<QColor>& swatches)
{
    // The swatches vector is indexed by row, so it must hold at least one colour per row.
    auto* g = new QTableWidget(int(rows.size()), int(columns.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(columns);
    // No editing and no selection: a click only reaches cellClicked, which the dialogs use to
    // toggle the cell text.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->horizontalHeader()->setDefaultSectionSize(38);
    g->verticalHeader()->setDefaultSectionSize(22);
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* head = new QTableWidgetItem(rows[r]);
        QPixmap pm(12, 12);
        pm.fill(swatches[size_t(r)]);
        head->setIcon(QIcon(pm));
        g->setVerticalHeaderItem(r, head);
        for (int c = 0; c < int(columns.size()); ++c) {
            // Every cell gets an empty item, so item(r, c) is non-null for any cell in range and
            // the load and getter loops can dereference it directly.
            auto* it = new QTableWidgetItem;
            it->setTextAlignment(Qt::AlignCenter);
            g->setItem(r, c, it);
        }
    }
    // The size is the row-header width plus 38 pixels per column, plus 4 for the frame. For 9
    // columns that is the header plus 342 plus 4, and the height works the same way with 22 pixels
    // per row. This lets the whole table show at once.
    const int w = g->verticalHeader()->sizeHint().width() + 38 * int(columns.size()) + 4;
    const int h = g->horizontalHeader()->sizeHint().height() + 22 * int(rows.size()) + 4;
    g->setFixedSize(w, h);
    return g;
}
}

// ------------------------------------------------------------ TFrmlamao

TFrmlamao::TFrmlamao(const PatternDocument& doc, const std::vector<int>& candidates, QWidget* parent)
    : QDialog(parent), m_candidates(candidates)
{
    const bool en = doc.EnglishInterface;
    setObjectName(QStringLiteral("Frmlamao"));
    setWindowTitle(QStringLiteral("Option"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr2(en, "Shuttle", "梭子"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(group);
    g->setVerticalSpacing(1);
    // Check boxes fill a column top to bottom, 24 to a column. For example, candidate 30 lands at
    // row 6 (30 % 24), column 1 (30 / 24).
    constexpr int perColumn = 24;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Only the low byte picks the name and palette colour. For example, 0x105 shows index 5,
        // but Ticked still returns the full candidate value.
        const int c = candidates[i] & 255;
        // An index with no name is shown as its number.
        const QString name = doc.IndexNames[size_t(c)].isEmpty() ? QString::number(c) : doc.IndexNames[size_t(c)];
        auto* box = new QCheckBox(name, group);
        box->setObjectName(QStringLiteral("ckb%1").arg(i));
        QPixmap pm(12, 12);
        pm.fill(QColor::fromRgb(doc.Palette.GetRgb(c)));
        box->setIcon(QIcon(pm));
        box->setMinimumWidth(80);
        g->addWidget(box, int(i) % perColumn, int(i) / perColumn);
        m_boxes.push_back(box);
    }
    lay->addWidget(group);
    lay->addLayout(okCancel(this, true));
}

// Boxes and candidates are parallel by position, so the result keeps the candidates' original
// order.
std::vector<int> TFrmlamao::Ticked() const
{
    std::vector<int> out;
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked())
            out.push_back(m_candidates[i]);
    return out;
}

// ------------------------------------------------------------ TFrmzspzcolor

TFrmzspzcolor::TFrmzspzcolor(bool en, const std::array<MainShuttleEntry, 7>& config, const std::array<uint8_t, 2>& params,
                             QWidget* parent)
    : QDialog(parent), m_config(config), m_params(params)
{
    setObjectName(QStringLiteral("Frmzspzcolor"));
    setWindowTitle(tr2(en, "Main Shuttle Set", "主梭配置色"));
    QStringList columns, rows;
    // Nine columns R1..R9: the first eight map to the bits of Mask and the ninth to the R9 flag.
    for (int c = 1; c <= 9; ++c)
        columns << QStringLiteral("R%1").arg(c);
    for (int r = 1; r <= 7; ++r)
        rows << (en ? QStringLiteral("MSColor%1") : QStringLiteral("配置色%1")).arg(r);
    // One fixed swatch per row; the count must stay seven to match the seven rows.
    const std::vector<QColor> swatches{{255, 255, 255}, {247, 0, 0}, {255, 0, 255}, {128, 0, 0},
                                       {0, 128, 0},     {0, 255, 0}, {64, 128, 128}};
    auto* lay = new QVBoxLayout(this);
    m_grid = grid(this, "zspzGrid", columns, rows, swatches);
    connect(m_grid, &QTableWidget::cellClicked, this, &TFrmzspzcolor::Toggle);
    lay->addWidget(m_grid);
    auto* form = new QFormLayout;
    m_lead = new QSpinBox(this);
    m_lead->setObjectName(QStringLiteral("edtLead"));
    // Both spin boxes are limited to 0..255 because Params narrows their values to uint8_t.
    m_lead->setRange(0, 255);
    m_overlap = new QSpinBox(this);
    m_overlap->setObjectName(QStringLiteral("edtOverlap"));
    m_overlap->setRange(0, 255);
    auto* l1 = new QLabel(tr2(en, "Forward Value:", "提前量："), this);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(tr2(en, "Overlap Value:", "重叠量："), this);
    l2->setObjectName(QStringLiteral("Label2"));
    form->addRow(l1, m_lead);
    form->addRow(l2, m_overlap);
    lay->addLayout(form);
    auto* resetButton = button(this, "btnReset", tr2(en, "ReSet", "重置"));
    auto* clearButton = button(this, "btnClear", tr2(en, "Clear", "清除"));
    connect(resetButton, &QPushButton::clicked, this, &TFrmzspzcolor::load);
    // Clear blanks only the grid; m_config is untouched, so ReSet can still restore the stored
    // ticks. The spin boxes are left as they are.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 9; ++c)
                m_grid->item(r, c)->setText(QString());
    });
    lay->addLayout(okCancel(this, en, {resetButton, clearButton}));
    load();
}

// Column c is ticked when bit c of Mask is set. For example, Mask 0x05 ticks R1 and R3. The R9
// column is ticked only when R9 is exactly 1.
void TFrmzspzcolor::load()
{
    for (int r = 0; r < 7; ++r) {
        const MainShuttleEntry& e = m_config[size_t(r)];
        for (int c = 0; c < 8; ++c)
            m_grid->item(r, c)->setText((e.Mask >> c) & 1 ? QStringLiteral("√") : QString());
        m_grid->item(r, 8)->setText(e.R9 == 1 ? QStringLiteral("√") : QString());
    }
    m_lead->setValue(m_params[0]);
    m_overlap->setValue(m_params[1]);
}

void TFrmzspzcolor::Toggle(int row, int column)
{
    QTableWidgetItem* it = m_grid->item(row, column);
    // item returns null for a position outside the table, so such a click does nothing.
    if (it)
        it->setText(it->text().isEmpty() ? QStringLiteral("√") : QString());
}

// The result starts from out{}, not from m_config, so any MainShuttleEntry field other than Mask
// and R9 keeps its initial value rather than the stored one.
std::array<MainShuttleEntry, 7> TFrmzspzcolor::Config() const
{
    std::array<MainShuttleEntry, 7> out{};
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 8; ++c)
            if (!m_grid->item(r, c)->text().isEmpty())
                out[size_t(r)].Mask |= uint8_t(1 << c);
        out[size_t(r)].R9 = m_grid->item(r, 8)->text().isEmpty() ? 0 : 1;
    }
    return out;
}

std::array<uint8_t, 2> TFrmzspzcolor::Params() const
{
    return {uint8_t(m_lead->value()), uint8_t(m_overlap->value())};
}

// ------------------------------------------------------------ Tfrmhhsset

Tfrmhhsset::Tfrmhhsset(bool en, const std::array<PatternData::BlendSet, 8>& sets, int feederCount, QWidget* parent)
    : QDialog(parent), m_sets(sets), m_feeders(std::clamp(feederCount, 0, 18))
{
    setObjectName(QStringLiteral("frmhhsset"));
    setWindowTitle(tr2(en, "Blend Color Set", "混合色配置"));
    QStringList columns, rows;
    for (int s = 0; s < m_feeders; ++s)
        columns << QStringLiteral("%1C-%2").arg(s / 3 + 1).arg(s % 3 + 1);
    columns << QStringLiteral("1F");
    std::vector<QColor> swatches;
    for (int k = 1; k <= 8; ++k) {
        rows << (en ? QStringLiteral("MixColor%1") : QStringLiteral("混合色%1")).arg(k);
        swatches.push_back(QColor::fromRgb(BlendDisplayColor(k)));
    }
    auto* lay = new QVBoxLayout(this);
    m_grid = grid(this, "hhsGrid", columns, rows, swatches);
    connect(m_grid, &QTableWidget::cellClicked, this, &Tfrmhhsset::Toggle);
    lay->addWidget(m_grid);
    auto* resetButton = button(this, "btnReset", tr2(en, "ReSet", "重置"));
    auto* clearButton = button(this, "btnClear", tr2(en, "Clear", "清除"));
    connect(resetButton, &QPushButton::clicked, this, &Tfrmhhsset::load);
    // The loop runs to m_feeders inclusive, so the 1F column is cleared to "0" too. m_sets is
    // untouched, so ReSet still restores it.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c <= m_feeders; ++c)
                m_grid->item(r, c)->setText(QStringLiteral("0"));
    });
    lay->addLayout(okCancel(this, en, {resetButton, clearButton}));
    load();
}

// Feeder column c shows element c of the set. The 1F column always shows element 21, whatever the
// feeder count; with 6 feeders, column 6 shows element 21. Any value other than 1 shows as "0".
void Tfrmhhsset::load()
{
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < m_feeders; ++c)
            m_grid->item(r, c)->setText(m_sets[size_t(r)][size_t(c)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        m_grid->item(r, m_feeders)->setText(m_sets[size_t(r)][21] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void Tfrmhhsset::Toggle(int row, int column)
{
    QTableWidgetItem* it = m_grid->item(row, column);
    if (it)
        it->setText(it->text() == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"));
}

// The sets start zeroed, so elements between m_feeders and 20 come back 0 even when the stored
// sets held something there.
std::array<PatternData::BlendSet, 8> Tfrmhhsset::Sets() const
{
    std::array<PatternData::BlendSet, 8> out{};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < m_feeders; ++c)
            out[size_t(r)][size_t(c)] = m_grid->item(r, c)->text() == QStringLiteral("1") ? 1 : 0;
        out[size_t(r)][21] = m_grid->item(r, m_feeders)->text() == QStringLiteral("1") ? 1 : 0;
    }
    return out;
}

// ------------------------------------------------------------ TfrmHeelset

TfrmHeelset::TfrmHeelset(bool en, const std::array<uint8_t, 8>& params, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHeelset"));
    setWindowTitle(tr2(en, "Heel Set", "后跟设置"));
    auto* lay = new QVBoxLayout(this);
    // Field i is created with range 0..max, given the stored value, and kept in m_fields[i].
    // Params reads the fields back by the same index.
    auto field = [this](int i, int max, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QStringLiteral("edtHeel%1").arg(i + 1));
        s->setRange(0, max);
        s->setValue(value);
        m_fields[size_t(i)] = s;
        return s;
    };
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* gate = new QGroupBox(tr2(en, "Butterfly Gate", "蝴蝶门"), this);
    gate->setObjectName(QStringLiteral("GroupBox1"));
    auto* gf = new QFormLayout(gate);
    // Fields 0 to 3 show bytes 1 to 4; byte 5 goes to the valve list, and bytes 6 and 7 to the
    // angle field.
    gf->addRow(label("Label1", tr2(en, "Open ahead needles:", "打开提前针数：")), field(0, 255, params[1]));
    gf->addRow(label("Label2", tr2(en, "Close delay needles:", "关闭延迟针数：")), field(1, 255, params[2]));
    lay->addWidget(gate);
    auto* other = new QGroupBox(tr2(en, "Other", "其他"), this);
    other->setObjectName(QStringLiteral("GroupBox2"));
    auto* of = new QFormLayout(other);
    of->addRow(label("Label3", tr2(en, "Yarn change position:", "换线位置：")), field(2, 255, params[3]));
    of->addRow(label("Label4", tr2(en, "Overlap needles:", "重叠针数：")), field(3, 255, params[4]));
    // The angle is stored low byte first. For example, bytes 6 = 44 and 7 = 1 give 44 + 256 = 300,
    // which is why the field's range is 65535.
    of->addRow(label("Label5", tr2(en, "Yarn change cut angle:", "换线剪线角度：")),
               field(4, 65535, params[6] + 256 * params[7]));
    m_valve = new QComboBox(this);
    m_valve->setObjectName(QStringLiteral("cbValve"));
    // The first item is empty and means no valve.
    m_valve->addItems({QString(), QStringLiteral("33"), QStringLiteral("35"), QStringLiteral("78"), QStringLiteral("79")});
    const int valve = m_valve->findText(QString::number(params[5]));
    // A stored 0, or a number missing from the list, selects the empty item.
    m_valve->setCurrentIndex(params[5] != 0 && valve > 0 ? valve : 0);
    of->addRow(label("Label6", tr2(en, "Tension valve:", "张力气阀号：")), m_valve);
    lay->addWidget(other);
    lay->addLayout(okCancel(this, en));
}

std::array<uint8_t, 8> TfrmHeelset::Params() const
{
    std::array<uint8_t, 8> out{};
    for (int i = 0; i < 4; ++i)
        out[size_t(i + 1)] = uint8_t(m_fields[size_t(i)]->value());
    // The empty item's text converts to 0, so "no valve" is stored as 0.
    out[5] = uint8_t(m_valve->currentText().toInt());
    const int angle = m_fields[4]->value();
    // This splits the angle back into two bytes. For example, 300 gives byte 6 = 44 and byte 7 =
    // 1.
    out[6] = uint8_t(angle % 256);
    out[7] = uint8_t(angle / 256);
    int sum = 0;
    for (int i = 1; i < 8; ++i)
        sum += out[size_t(i)];
    // Byte 0 becomes 1 when any of bytes 1..7 is non-zero, and 0 when every field is 0 and no
    // valve is chosen.
    out[0] = sum > 0 ? 1 : 0;
    return out;
}

// ------------------------------------------------------------ TFrmxjcolor

TFrmxjcolor::TFrmxjcolor(bool en, int feederCount, int index1F, QRgb first, QRgb second, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmxjcolor"));
    setWindowTitle(tr2(en, "Two Color Picture", "两色图选择"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr2(en, "Import the picture to", "两色图导入到"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QHBoxLayout(group);
    const char* names[] = {"rbElastic", "rbOverlap", "rbTerry", "rbPlating"};
    const QString texts[] = {tr2(en, "Elastic", "橡筋"), tr2(en, "Overlap", "重色"), tr2(en, "Terry", "拉毛"),
                             tr2(en, "Yarn", "添纱")};
    // The four radio buttons share one parent, so they are mutually exclusive. Index i equals the
    // Target value of the same meaning.
    for (int i = 0; i < 4; ++i) {
        m_targets[size_t(i)] = new QRadioButton(texts[i], group);
        m_targets[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        gl->addWidget(m_targets[size_t(i)]);
        // toggled fires both when a button is checked and when it is unchecked, so follow runs on
        // every change of target.
        connect(m_targets[size_t(i)], &QRadioButton::toggled, this, &TFrmxjcolor::follow);
    }
    lay->addWidget(group);

    auto* choose = new QGroupBox(tr2(en, "Select Color", "选择颜色"), this);
    choose->setObjectName(QStringLiteral("GroupBox2"));
    auto* cl = new QVBoxLayout(choose);
    m_buttonsBox = new QWidget(choose);
    auto* bl = new QHBoxLayout(m_buttonsBox);
    const QRgb rgbs[] = {first, second};
    // Each colour button stores its own index (0 or 1) as the marking colour and accepts at once.
    // If the dialog is accepted through the lists' OK instead, m_marking stays -1.
    for (int i = 0; i < 2; ++i) {
        auto* b = new TColorButton(m_buttonsBox);
        b->setObjectName(QStringLiteral("btnColor%1").arg(i + 1));
        b->setBackColor(QColor::fromRgb(rgbs[i]));
        b->setMinimumSize(80, 40);
        m_colours[size_t(i)] = b;
        bl->addWidget(b);
        // Clicking a colour makes it the marking colour and closes the dialog.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_marking = i;
            accept();
        });
    }
    cl->addWidget(m_buttonsBox);
    m_listsBox = new QWidget(choose);
    auto* ll = new QHBoxLayout(m_listsBox);
    m_list1 = new QComboBox(m_listsBox);
    m_list1->setObjectName(QStringLiteral("cbColor1"));
    m_list2 = new QComboBox(m_listsBox);
    m_list2->setObjectName(QStringLiteral("cbColor2"));
    // List item positions match m_listIndices: feeder s maps to index s, and the final "1F" item
    // maps to index1F. Both lists share the mapping.
    for (int s = 0; s < std::clamp(feederCount, 0, 18); ++s) {
        const QString t = QStringLiteral("%1C-%2").arg(s / 3 + 1).arg(s % 3 + 1);
        m_list1->addItem(t);
        m_list2->addItem(t);
        m_listIndices.push_back(s);
    }
    m_list1->addItem(QStringLiteral("1F"));
    m_list2->addItem(QStringLiteral("1F"));
    m_listIndices.push_back(index1F);
    m_list1->setCurrentIndex(m_list1->count() - 1);   // the top-left colour starts as 1F
    m_list2->setCurrentIndex(0);                      // the other as 1C-1
    auto* swatch1 = new TColorButton(m_listsBox);
    swatch1->setBackColor(QColor::fromRgb(first));
    swatch1->setEnabled(false);
    swatch1->setFixedSize(24, 20);
    auto* swatch2 = new TColorButton(m_listsBox);
    swatch2->setBackColor(QColor::fromRgb(second));
    swatch2->setEnabled(false);
    swatch2->setFixedSize(24, 20);
    ll->addWidget(swatch1);
    ll->addWidget(m_list1);
    ll->addWidget(swatch2);
    ll->addWidget(m_list2);
    // This OK sits inside the lists box, so it is only visible in plating mode. In the other modes
    // a colour button click is what accepts.
    auto* ok = button(m_listsBox, "btnOk", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ll->addWidget(ok);
    cl->addWidget(m_listsBox);
    lay->addWidget(choose);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = button(this, "btnCancel", tr2(en, "Cancel", "取消"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    lay->addLayout(row);
    // Elastic starts checked. follow then shows the colour buttons and hides the lists.
    m_targets[0]->setChecked(true);
    follow();
}

void TFrmxjcolor::follow()
{
    // Plating needs two palette indices, so only that target shows the lists; the other targets
    // need only one colour choice.
    const bool plating = m_targets[3]->isChecked();
    m_buttonsBox->setVisible(!plating);
    m_listsBox->setVisible(plating);
}

int TFrmxjcolor::ChosenTarget() const
{
    for (int i = 0; i < 4; ++i)
        if (m_targets[size_t(i)]->isChecked())
            return i;
    // With no target checked, Elastic is reported.
    return Elastic;
}

void TFrmxjcolor::SetTarget(int target)
{
    // A target outside 0..3 is ignored.
    if (target >= 0 && target < 4)
        m_targets[size_t(target)]->setChecked(true);
}

int TFrmxjcolor::IndexForFirst() const
{
    const int i = m_list1->currentIndex();
    // With no valid selection, the last mapping is returned, which is index1F.
    return i >= 0 && i < int(m_listIndices.size()) ? m_listIndices[size_t(i)] : m_listIndices.back();
}

int TFrmxjcolor::IndexForSecond() const
{
    const int i = m_list2->currentIndex();
    // With no valid selection, 0 is returned.
    return i >= 0 && i < int(m_listIndices.size()) ? m_listIndices[size_t(i)] : 0;
}
