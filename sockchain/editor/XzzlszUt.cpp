/*
 * Edits 20 needle-selection sets, each 32 bytes holding needles 1 to 256 as bits, stored most
 * significant bit first. The dialog works on its own copy (m_work). The toggle strip changes the
 * current set's needles within a 50-needle window moved by the scroll bar. One TSetRowImage per
 * set draws the whole set, and clicking a row or its number label makes it current. The static
 * helpers needle, setNeedle, localCopy and trimmed do the bit work, and result() hands back the
 * copy with bytes past the last cylinder needle cleared.
 */
#include "XzzlszUt.h"

#include "common/Prompts.h"
#include "sockchain/chain/ChainMessages.h"
#include "CopyUt.h"
#include "JbcopyUt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kNotStored(200, 200, 200);
// 32 bytes of 8 bits each, so needles past 256 cannot be stored whatever the cylinder size.
constexpr int kStoredNeedles = 256;
// Equals the set rows' fixed width; needleX scales to it.
constexpr int kRowWidth = 520;
}

// The 50 needle toggles, 12 pixels apart: a selected needle is a tall yellow
// bar, an unselected one a short green one.
class TNeedleToggles : public QWidget {
public:
    // The owner is kept because painting and clicks read and change the dialog's working sets
    // directly.
    explicit TNeedleToggles(Tfrmxzzlsz* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("pnlToggles"));
        // 50 toggles at 12-pixel pitch make 600 pixels, the same width as the scroll bar below.
        setFixedSize(50 * 12, 22);
    }
    // `t` is 1-based. Example: t 3 gives x 24. When on, the rect is 10 by 20 from y 1; when off,
    // it is 10 by 10 from y 11, so both end at y 21.
    static QRect toggleRect(int t, bool on) { return QRect((t - 1) * 12, on ? 1 : 11, 10, on ? 20 : 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& set = m_owner->m_work[size_t(m_owner->m_current)];
        const int base = m_owner->scrollPosition();
        for (int t = 1; t <= 50; ++t) {
            // Example: scroll value 40 and toggle 3 give needle index 42, shown as needle 43 in
            // clickToggle.
            const int n = base + t - 1;
            const bool on = n < kStoredNeedles && Tfrmxzzlsz::needle(set, n);
            // Past the 256 a set holds (and on the cylinder) nothing can be selected.
            const bool stored = n < kStoredNeedles || n >= m_owner->m_total;
            p.fillRect(toggleRect(t, on), on ? kYellow : stored ? kGreen : kNotStored);
            p.setPen(Qt::black);
            p.drawRect(toggleRect(t, on).adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const int x = int(e->position().x());
        // Pixels 10 and 11 of each 12-pixel cell are the gap and are ignored. Example: x 30 is 6
        // into its cell, so it hits toggle 30 / 12 + 1 = 3.
        if (e->button() == Qt::LeftButton && x % 12 < 10)
            m_owner->clickToggle(x / 12 + 1);
    }

private:
    Tfrmxzzlsz* m_owner;
};

// One set's row: baseline, and per needle a tall bar when selected or a
// short mark when not, 2 pixels per needle; a cylinder of more than 260
// needles is drawn to fit the row, its needles past 256 (which a set cannot
// hold) as a grey band.
class TSetRowImage : public QWidget {
public:
    TSetRowImage(Tfrmxzzlsz* owner, int index) : QWidget(owner), m_owner(owner), m_index(index)
    {
        setObjectName(QStringLiteral("imgSet%1").arg(index + 1));
        setFixedSize(520, 20);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The current set's row is highlighted with the same yellow as its number label.
        p.fillRect(rect(), m_owner->m_current == m_index ? kYellow : Qt::white);
        p.setPen(Qt::black);
        const int total = m_owner->m_total;
        // The band covers needles 257 to total; it is drawn only for cylinders larger than a set
        // holds.
        if (total > kStoredNeedles) {
            const int from = m_owner->needleX(kStoredNeedles);
            p.fillRect(QRect(from, 2, m_owner->needleX(total) - from, 9), QBrush(kNotStored, Qt::BDiagPattern));
        }
        p.drawLine(0, 10, m_owner->needleX(total), 10);
        const auto& set = m_owner->m_work[size_t(m_index)];
        // Marks stop at the smaller of the total and 256, so needles past the total are not drawn.
        for (int n = 0; n < qMin(total, kStoredNeedles); ++n) {
            const int x = m_owner->needleX(n);
            if (Tfrmxzzlsz::needle(set, n))
                p.drawLine(x, 2, x, 10);
            else
                p.drawPoint(x, 6);
        }
    }
    void mousePressEvent(QMouseEvent*) override { m_owner->selectSet(m_index); }

private:
    Tfrmxzzlsz* m_owner;
    int m_index;
};

// Example: total 200 fits, because 400 <= 520, so needle n sits at 2n. Total 400 does not fit:
// needle 256 sits at 256 * 519 / 400 = 332 and needle 400 at 519, the last pixel of the row. The
// 64-bit product keeps large totals from overflowing.
int Tfrmxzzlsz::needleX(int n) const
{
    // 2 pixels per needle while the cylinder fits the row, else scaled to fit.
    if (2 * m_total <= kRowWidth)
        return 2 * n;
    return int(qint64(n) * (kRowWidth - 1) / m_total);
}

bool Tfrmxzzlsz::needle(const Set& s, int n)
{
    // Needles outside 0..255 read as unselected, which lets copies and painting ask about any
    // index.
    if (n < 0 || n >= kStoredNeedles)
        return false;
    // Example: n 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
    return s[size_t(n / 8)] & (0x80 >> (n % 8));
}

void Tfrmxzzlsz::setNeedle(Set& s, int n, bool on)
{
    // Out-of-range writes are dropped silently, so pastes reaching past needle 256 change nothing
    // there.
    if (n < 0 || n >= kStoredNeedles)
        return;
    if (on)
        s[size_t(n / 8)] |= quint8(0x80 >> (n % 8));
    else
        s[size_t(n / 8)] &= quint8(~(0x80 >> (n % 8)));
}

bool Tfrmxzzlsz::repeatCopy(Set& s, int from, int to, int total)
{
    // The paste starts at needle 1, so the unit's first needle lands on needle 1. Example: unit
    // 3..5 gives needles 1,2,3 from 3,4,5, then 4,5,6 from 3,4,5 again.
    return localCopy(s, from, to, 1, total, total);
}

bool Tfrmxzzlsz::localCopy(Set& s, int from, int to, int pastFrom, int pastTo, int total)
{
    // Capping comes before the checks, so a unit lying wholly past the total (from > total) fails
    // as empty.
    to = qMin(to, total);
    pastTo = qMin(pastTo, total);
    if (from < 1 || to < from || pastFrom < 1 || pastTo < pastFrom)
        return false;
    // Reads come from this snapshot, so a paste range overlapping the unit still copies the unit
    // as it was before the paste.
    const Set src = s;
    const int unit = to - from + 1;
    // Example: unit 3..5 (size 3) pasted over 10..15 sets needles 10,11,12 from 3,4,5 and 13,14,15
    // from 3,4,5 again; the 1-based needles are turned into 0-based indexes here.
    for (int n = pastFrom; n <= pastTo; ++n)
        setNeedle(s, n - 1, needle(src, from - 1 + (n - pastFrom) % unit));
    return true;
}

Tfrmxzzlsz::Sets Tfrmxzzlsz::trimmed(const Sets& work, int total)
{
    Sets out = work;
    // Clearing works in whole bytes. Example: total 100 keeps (100+7)/8 = 13 bytes, needles 1 to
    // 104, and zeroes bytes 13 to 31. A total of 256 or more clears nothing; a total of 0 or less
    // clears everything.
    const int keepBytes = qBound(0, (total + 7) / 8, 32);
    for (auto& set : out)
        for (int b = keepBytes; b < 32; ++b)
            set[size_t(b)] = 0;
    return out;
}

Tfrmxzzlsz::Tfrmxzzlsz(QWidget* parent, bool english, Prompts& prompts, const Sets& sets, int totalNeedles)
    : TChainDialog(parent, english, QStringLiteral("Tfrmxzzlsz"), QStringLiteral("选择资料"), QStringLiteral("JAC")),
      m_prompts(prompts), m_work(sets), m_total(totalNeedles)
{
    // The wait cursor stays up until the last line of the constructor, while the 20 rows and
    // labels are built.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setFixedSize(821, 646);
    // The dialog's OK button is relabelled as Save; the caller takes result() after it is
    // accepted.
    okButton()->setText(t(QStringLiteral("保存"), QStringLiteral("Save")));
    okButton()->setObjectName(QStringLiteral("btnSave"));

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlData"));
    area->setFixedSize(800, 570);
    body()->addWidget(area);

    auto* l1 = new QLabel(t(QStringLiteral("当前选针资料："), QStringLiteral("Current JAC：")), area);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(20, 8, 120, 22);
    m_edtxzzl = new QLineEdit(area);
    m_edtxzzl->setObjectName(QStringLiteral("edtxzzl"));
    m_edtxzzl->setReadOnly(true);
    m_edtxzzl->setGeometry(140, 8, 60, 22);
    auto* l2 = new QLabel(t(QStringLiteral("当前位置："), QStringLiteral("Current Position：")), area);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(230, 8, 120, 22);
    m_edtwz = new QLineEdit(area);
    m_edtwz->setObjectName(QStringLiteral("edtwz"));
    m_edtwz->setReadOnly(true);
    m_edtwz->setGeometry(350, 8, 60, 22);

    // The owner pointer comes from `this`, and the widget is then re-parented into the data area
    // so it is placed and painted there.
    m_toggles = new TNeedleToggles(this);
    m_toggles->setParent(area);
    m_toggles->move(60, 40);
    for (int i = 0; i < 5; ++i) {
        m_under[i] = new QLabel(area);
        m_under[i]->setObjectName(QStringLiteral("labT%1").arg(i + 1));
        m_under[i]->setGeometry(60 + 120 * i, 64, 60, 16);
    }
    m_scroll = new QScrollBar(Qt::Horizontal, area);
    m_scroll->setObjectName(QStringLiteral("szScrollBar"));
    // At the top value, 256, the strip shows needles 257 to 306, all of which fall past what a set
    // holds.
    m_scroll->setRange(0, 256);
    m_scroll->setPageStep(40);
    m_scroll->setGeometry(60, 84, 600, 18);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { refreshToggles(); });

    // Scale labels above the set rows, where their needles are drawn.
    const int rowsX = 60;
    // Scale labels mark the quarter points of the cylinder. Example: total 200 gives 50, 100, 150
    // and 200, drawn at the x where needleX puts those needles. A total below 4 makes every label
    // 0.
    const int q = m_total / 4;
    for (int k = 1; k <= 4; ++k) {
        auto* lab = new QLabel(QString::number(k * q), area);
        lab->setObjectName(QStringLiteral("lab%1").arg(k + 1));
        lab->setGeometry(rowsX + needleX(k * q) - 10, 108, 40, 16);
    }
    // The tooltip is empty unless the cylinder is larger than a set can hold.
    const QString limit = m_total > kStoredNeedles ? ChainMessages(english).text(ChainText::SetHolds256) : QString();
    for (int i = 0; i < 20; ++i) {
        m_numbers[i] = new QLabel(QString::number(i + 1), area);
        m_numbers[i]->setObjectName(QStringLiteral("labSet%1").arg(i + 1));
        m_numbers[i]->setAlignment(Qt::AlignCenter);
        m_numbers[i]->setAutoFillBackground(true);
        m_numbers[i]->setGeometry(20, 126 + 22 * i, 30, 20);
        // The number labels get their clicks through this dialog's eventFilter, which makes the
        // clicked set current.
        m_numbers[i]->installEventFilter(this);
        m_rows[i] = new TSetRowImage(this, i);
        m_rows[i]->setParent(area);
        m_rows[i]->move(rowsX, 126 + 22 * i);
        m_rows[i]->setToolTip(limit);
    }
    auto* rep = new QPushButton(t(QStringLiteral("重复复制"), QStringLiteral("RepCopy")), area);
    rep->setObjectName(QStringLiteral("btnRepCopy"));
    rep->setGeometry(620, 126, 100, 28);
    auto* loc = new QPushButton(t(QStringLiteral("局部复制"), QStringLiteral("LocCopy")), area);
    loc->setObjectName(QStringLiteral("btnLocCopy"));
    loc->setGeometry(620, 166, 100, 28);
    connect(rep, &QPushButton::clicked, this, [this] {
        // The copy dialogs start with the whole cylinder 1..total as both unit and target.
        TfrmCopy dlg(this, this->english(), 1, m_total);
        if (dlg.exec() == QDialog::Accepted)
            runRepeatCopy(dlg.edtbegin(), dlg.edtend());
    });
    connect(loc, &QPushButton::clicked, this, [this] {
        TfrmJbcopy dlg(this, this->english(), 1, m_total, 1, m_total);
        if (dlg.exec() == QDialog::Accepted)
            runLocalCopy(dlg.edtbegin(), dlg.edtend(), dlg.edtbeginc(), dlg.edtentc());
    });
    // Selecting set 0 sets the label colours, the current-set field and the toggle strip before
    // the dialog is first shown.
    selectSet(0);
    QGuiApplication::restoreOverrideCursor();
}

bool Tfrmxzzlsz::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 20; ++i)
            if (o == m_numbers[i]) {
                selectSet(i);
                return true;
            }
    return TChainDialog::eventFilter(o, e);
}

void Tfrmxzzlsz::selectSet(int index)
{
    // Indexes outside 0..19 are ignored and leave the current set as it was.
    if (index < 0 || index >= 20)
        return;
    m_current = index;
    for (int i = 0; i < 20; ++i) {
        QPalette pal = m_numbers[i]->palette();
        // The current set's label turns yellow and the others take the button colour, so just one
        // label is highlighted.
        pal.setColor(QPalette::Window, i == index ? kYellow : palette().color(QPalette::Button));
        m_numbers[i]->setPalette(pal);
        m_rows[i]->update();
    }
    m_edtxzzl->setText(QString::number(index + 1));
    refreshToggles();
}

int Tfrmxzzlsz::scrollPosition() const { return m_scroll->value(); }
void Tfrmxzzlsz::setScrollPosition(int p) { m_scroll->setValue(p); }

void Tfrmxzzlsz::refreshToggles()
{
    const int p = scrollPosition();
    // The five labels under the strip mark every tenth toggle. Example: at position 40 they read
    // 41, 51, 61, 71 and 81.
    for (int i = 0; i < 5; ++i)
        m_under[i]->setText(QString::number(p + 1 + 10 * i));
    // True once the window reaches past needle 256 (p >= 207) on a cylinder larger than 256.
    const bool pastLimit = p + 50 > kStoredNeedles && m_total > kStoredNeedles;
    m_toggles->setToolTip(pastLimit ? ChainMessages(english()).text(ChainText::SetHolds256) : QString());
    m_toggles->update();
}

void Tfrmxzzlsz::clickToggle(int toggle)
{
    // The result is the 1-based needle number; it is shown in the position field even when the
    // click is then refused.
    const int pos = scrollPosition() + toggle;
    m_edtwz->setText(QString::number(pos));
    // The total is checked before the 256 limit, so a needle past both gets the beyond-total
    // message.
    if (pos > m_total) {
        const ChainMessages msg(english());
        m_prompts.message(msg.text(ChainText::Caption), msg.text(ChainText::NeedleBeyondTotal) + QString::number(m_total));
        return;
    }
    if (pos > kStoredNeedles) {
        // A set holds 256 needles; there is nowhere to keep this one.
        const ChainMessages msg(english());
        m_prompts.message(msg.text(ChainText::Caption), msg.text(ChainText::NeedlePast256).arg(pos));
        return;
    }
    Set& s = m_work[size_t(m_current)];
    // Each click flips the needle, so a second click on the same toggle undoes the first.
    setNeedle(s, pos - 1, !needle(s, pos - 1));
    m_toggles->update();
    m_rows[m_current]->update();
}

void Tfrmxzzlsz::runRepeatCopy(int from, int to)
{
    // The copy is limited to the smaller of the total and 256, so no pasted needle falls outside
    // what the set can store.
    if (repeatCopy(m_work[size_t(m_current)], from, to, qMin(m_total, kStoredNeedles)))
        refreshAll();
    else
        emptyUnit();
}

void Tfrmxzzlsz::runLocalCopy(int from, int to, int pastFrom, int pastTo)
{
    if (localCopy(m_work[size_t(m_current)], from, to, pastFrom, pastTo, qMin(m_total, kStoredNeedles)))
        refreshAll();
    else
        emptyUnit();
}

void Tfrmxzzlsz::refreshAll()
{
    refreshToggles();
    for (auto* r : m_rows)
        r->update();
}

void Tfrmxzzlsz::emptyUnit()
{
    // Reports a rejected copy through the prompts object instead of changing anything.
    const ChainMessages msg(english());
    m_prompts.message(msg.text(ChainText::Caption), msg.text(ChainText::EmptyCopyRange));
}
