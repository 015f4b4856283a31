/*
 * Builds the auto-map dialog from an AutoMapRequest and keeps its result in step with the widgets.
 * Each change of yarn count, dithering, clean-up or a lock combo calls remap. remap builds Options
 * from the widgets, runs automap::Map on the request's picture, yarns and table, and hands the
 * result to showResult, which draws the preview, the stitch column and the summary. The colour
 * rows and their lock combos are rebuilt only when the yarn count changes. The buttons record
 * Apply, Skip or Cancel in m_outcome for the caller to read after the dialog closes.
 */
#include "AutoMapDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Side in pixels of both preview labels; Fit scales every image to fit inside this square.
constexpr int kPreviewSide = 340;

// Both literals are decoded as UTF-8, so the Chinese text can be written straight into the source.
QString Tr(bool en, const char* english, const char* chinese)
{
    return en ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

// A 16×16 tile in the colour with a black outline, so a white or very light colour still shows an
// edge.
QIcon Swatch(QRgb rgb)
{
    QPixmap p(16, 16);
    p.fill(QColor(rgb));
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(p);
}

// A null image gives a null pixmap, which blanks the label. The aspect ratio is kept, so a 680×170
// picture becomes 340×85. The result preview is scaled without smoothing, so each stitch stays a
// hard-edged block.
QPixmap Fit(const QImage& img, bool smooth)
{
    if (img.isNull())
        return QPixmap();
    return QPixmap::fromImage(img.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                         smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}
}   // namespace

TAutoMapDialog::TAutoMapDialog(const AutoMapRequest& request, QWidget* parent) : QDialog(parent), m_req(request)
{
    const bool en = m_req.English;
    setObjectName(QStringLiteral("TAutoMapDialog"));
    setWindowTitle(Tr(en, "Auto Map", "自动配色"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Tr(en, "Yarns:", "纱线数：")));
    m_yarns = new QSpinBox;
    m_yarns->setObjectName(QStringLiteral("spnYarns"));
    // std::max keeps the range valid when Feeders is zero or negative. The box starts at the
    // maximum, which means every feeder.
    m_yarns->setRange(1, std::max(1, m_req.Feeders));
    m_yarns->setValue(std::max(1, m_req.Feeders));
    top->addWidget(m_yarns);
    top->addSpacing(16);
    top->addWidget(new QLabel(Tr(en, "Dithering:", "抖动：")));
    m_dither = new QComboBox;
    m_dither->setObjectName(QStringLiteral("cmbDither"));
    // The item order must match automap::Dither, because Options casts the combo index straight to
    // that enum.
    m_dither->addItems({Tr(en, "None", "无"), Tr(en, "Ordered", "有序"), Tr(en, "Error diffusion", "误差扩散")});
    top->addWidget(m_dither);
    top->addSpacing(16);
    m_clean = new QCheckBox(Tr(en, "Clean up single stitches", "清理孤立单针"));
    m_clean->setObjectName(QStringLiteral("chkClean"));
    top->addWidget(m_clean);
    top->addStretch();

    auto* previews = new QHBoxLayout;
    // Wraps one preview label in a titled group box, hands the label back through the reference
    // and adds the box to the previews row.
    auto framed = [&](const QString& title, QLabel*& label, const char* name) {
        auto* box = new QGroupBox(title);
        auto* l = new QVBoxLayout(box);
        label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumSize(kPreviewSide, kPreviewSide);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
        previews->addWidget(box);
    };
    framed(Tr(en, "Picture", "图片"), m_picture, "lblPicture");
    framed(Tr(en, "Result", "结果"), m_preview, "lblResult");
    // The picture is scaled only once; later remaps change only the result label.
    m_picture->setPixmap(Fit(m_req.Picture, true));

    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("tblColours"));
    m_table->setHorizontalHeaderLabels(
        {Tr(en, "Picture colour", "图片颜色"), Tr(en, "Yarn (lock)", "纱线（锁定）"), Tr(en, "Stitches", "针数")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_table->setMinimumHeight(180);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton(Tr(en, "Auto Map", "自动配色"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setDefault(true);
    // Skip is offered only while importing. It closes the dialog as rejected, just like Cancel, so
    // callers must read Outcome to tell the two apart.
    if (m_req.Importing) {
        QPushButton* skip = buttons->addButton(Tr(en, "Skip", "跳过"), QDialogButtonBox::ActionRole);
        skip->setObjectName(QStringLiteral("btnSkip"));
        connect(skip, &QPushButton::clicked, this, [this] {
            m_outcome = AutoMapChoice::Skip;
            done(QDialog::Rejected);
        });
    }
    QPushButton* cancel = buttons->addButton(Tr(en, "Cancel", "取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // With a failed mapping, the accept button does nothing: the dialog stays open and the summary
    // shows the error.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_result.Ok)
            return;
        m_outcome = AutoMapChoice::Apply;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_outcome = AutoMapChoice::Cancel;
        reject();
    });

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(previews);
    main->addWidget(m_table);
    main->addWidget(m_summary);
    main->addWidget(buttons);

    // A new yarn count rebuilds the rows and drops the locks. Dithering and clean-up keep the rows
    // and the locks already chosen.
    connect(m_yarns, qOverload<int>(&QSpinBox::valueChanged), this, [this] { remap(true); });
    connect(m_dither, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { remap(false); });
    connect(m_clean, &QCheckBox::toggled, this, [this] { remap(false); });
    // The first mapping runs here, before the dialog is shown, and also fills the colour table.
    remap(true);
}

automap::Options TAutoMapDialog::Options() const
{
    automap::Options o;
    o.Yarns = m_yarns->value();
    o.DitherMode = static_cast<automap::Dither>(m_dither->currentIndex());
    o.CleanUp = m_clean->isChecked();
    // Combo index 0 is "Auto"; index k locks to request yarn k-1. For example, row 2 with index 3
    // adds the lock {2, Yarns[2].Index}. An index beyond the yarn list adds no lock.
    for (size_t c = 0; c < m_locks.size(); ++c) {
        const int pick = m_locks[c]->currentIndex();
        if (pick > 0 && size_t(pick) <= m_req.Yarns.size())
            o.Locks.push_back({int(c), m_req.Yarns[size_t(pick - 1)].Index});
    }
    return o;
}

void TAutoMapDialog::remap(bool newColours)
{
    // Returns at once while the table is being refilled, so signals raised by the half-built rows
    // start no second mapping.
    if (m_filling)
        return;
    automap::Options o = Options();
    if (newColours)
        o.Locks.clear();   // another count gives other colours: their locks no longer apply
    m_result = automap::Map(m_req.Picture, m_req.Yarns, m_req.Table, o);
    if (newColours) {
        // setCellWidget makes the table the owner of each combo. m_locks holds only pointers, in
        // row order, so lock c always belongs to colour c.
        m_filling = true;
        m_table->setRowCount(int(m_result.Colours.size()));
        m_locks.clear();
        for (size_t c = 0; c < m_result.Colours.size(); ++c) {
            auto* item = new QTableWidgetItem(Swatch(m_result.Colours[c]), QColor(m_result.Colours[c]).name());
            // Enabled only, so the colour cell can't be selected or edited.
            item->setFlags(Qt::ItemIsEnabled);
            m_table->setItem(int(c), 0, item);
            auto* combo = new QComboBox;
            combo->setObjectName(QStringLiteral("cmbLock%1").arg(c));
            combo->addItem(Tr(m_req.English, "Auto", "自动"));
            for (const automap::Yarn& y : m_req.Yarns)
                combo->addItem(Swatch(y.Rgb), m_req.ShadeNames.value(y.Index, QString::number(y.Index)));
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { remap(false); });
            m_table->setCellWidget(int(c), 1, combo);
            m_locks.push_back(combo);
        }
        m_filling = false;
    }
    showResult();
}

void TAutoMapDialog::showResult()
{
    const bool en = m_req.English;
    // A failed mapping shows only its error. The stitch column is not rewritten in this case.
    if (!m_result.Ok) {
        m_preview->setPixmap(QPixmap());
        m_summary->setText(m_result.Error);
        return;
    }
    m_preview->setPixmap(Fit(m_result.Preview(), false));
    // Stitches of each picture colour: those of its yarn, shown on its row.
    for (size_t c = 0; c < m_result.Colours.size() && int(c) < m_table->rowCount(); ++c) {
        const int yarn = m_result.ColourYarn[c];
        auto* item = new QTableWidgetItem(Swatch(m_result.YarnRgb[size_t(yarn)]),
                                          QStringLiteral("%1: %2").arg(m_req.ShadeNames.value(yarn, QString::number(yarn)))
                                              .arg(m_result.StitchesPerYarn[size_t(yarn)]));
        item->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(int(c), 2, item);
    }
    QStringList perYarn;
    // Walks yarn indices 0..255 and lists only those with stitches, for example "3 = 40, 7 = 12".
    for (int i = 0; i < 256; ++i)
        if (m_result.StitchesPerYarn[size_t(i)])
            perYarn << QStringLiteral("%1 = %2").arg(m_req.ShadeNames.value(i, QString::number(i))).arg(m_result.StitchesPerYarn[size_t(i)]);
    QString text = (en ? QStringLiteral("%1 yarns, stitches per yarn: %2") : QStringLiteral("用纱 %1 种，各纱针数：%2"))
                       .arg(m_result.YarnsUsed)
                       .arg(perYarn.join(en ? QStringLiteral(", ") : QStringLiteral("，")));
    if (m_result.Cleaned > 0)
        text += (en ? QStringLiteral("\n%1 single stitches cleaned up.") : QStringLiteral("\n已清理孤立单针 %1 个。"))
                    .arg(m_result.Cleaned);
    if (!m_result.RefusedRows.empty()) {
        QStringList rows;
        // At most 12 row numbers are listed. With 15 refused rows, the first 12 appear, then "…".
        for (size_t i = 0; i < m_result.RefusedRows.size() && i < 12; ++i)
            rows << QString::number(m_result.RefusedRows[i]);
        if (m_result.RefusedRows.size() > 12)
            rows << QStringLiteral("…");
        // The second argument adds the hint to try clean-up or other locks only while the clean-up
        // box is unchecked.
        text += (en ? QStringLiteral("\nThe row check would refuse rows %1 (two shades of one feeder within 20 needles)%2")
                    : QStringLiteral("\n行检查会拒绝第 %1 行（同一梭子的两种颜色相距小于20针）%2"))
                    .arg(rows.join(QLatin1Char(' ')),
                         m_clean->isChecked() ? QString()
                                              : (en ? QStringLiteral("; try the clean-up or other locks.")
                                                    : QStringLiteral("；可勾选清理孤立单针或改变锁定。")));
    } else {
        text += en ? QStringLiteral("\nNo illegal colour; the row check passes.")
                   : QStringLiteral("\n无非法颜色，行检查通过。");
    }
    m_summary->setText(text);
}
