/*
 * A pane that shows the knitted look of the open pattern: check boxes, a stitch-width spin box and
 * an editable aspect box sit above a drawing area, with a speeds line and a save button below.
 * Each control change goes through readControls into m_settings and m_picture. Refresh only
 * schedules update_, which sizes the picture to the area, picks the first row and needle shown
 * (following the editor's rows while Follow is ticked) and renders from the document. Drags and
 * the wheel in TKnittedArea call ScrollRows, ScrollNeedles, Turn and ZoomBy.
 */
#include "KnittedViewPane.h"

#include "common/AtomicFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The drawing surface: shows the pane's picture, scrolls on the wheel, zooms
// with Ctrl, drags the fabric (flat) or turns the tube (sideways).
class TKnittedArea : public QWidget {
public:
    explicit TKnittedArea(TKnittedViewPane& pane, QWidget* parent) : QWidget(parent), m_pane(pane)
    {
        setMinimumSize(120, 120);
        // The widget is opaque because paintEvent covers it with either the picture or the
        // background colour.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QImage& img = m_pane.m_picture.Image();
        if (img.isNull())
            p.fillRect(rect(), QColor::fromRgb(KnittedPicture::kBackground));
        else
            p.drawImage(0, 0, img);
    }
    void resizeEvent(QResizeEvent*) override { m_pane.Refresh(); }
    void wheelEvent(QWheelEvent* e) override
    {
        // One wheel notch is 120 units, and smaller deltas truncate to 0 and are ignored. Two
        // notches up give steps 2, which scrolls 6 rows toward the top, or zooms by 2 with Ctrl
        // held.
        const int steps = e->angleDelta().y() / 120;
        if (steps == 0)
            return;
        if (e->modifiers() & Qt::ControlModifier)
            m_pane.ZoomBy(steps);
        else
            m_pane.ScrollRows(-3 * int64_t(steps));
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_last = e->position().toPoint();
        // Any fraction left over from an earlier drag is dropped.
        m_carry = QPointF();
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const QPoint now = e->position().toPoint();
        const QPoint d = now - m_last;
        m_last = now;
        const KnittedSettings& s = m_pane.m_settings;
        if (s.Tube) {
            // One course round the tube: dragging its width of pixels turns it once.
            const double course = double(std::max(1, m_pane.m_doc.PatternWidth)) * s.StitchWidth;
            m_pane.Turn(-360.0 * d.x() / course);
        }
        // Movement is counted in stitches, and the fraction carries to the next move. At stitch
        // width 4, a 10-pixel drag left adds 2.5, scrolls 2 needles and keeps 0.5. In tube mode,
        // sideways drags only turn the tube.
        m_carry += QPointF(-double(d.x()) / s.StitchWidth, -double(d.y()) / s.StitchHeight());
        const int needles = s.Tube ? 0 : int(m_carry.x());
        const int rows = int(m_carry.y());
        m_carry -= QPointF(needles, rows);
        if (needles)
            m_pane.ScrollNeedles(needles);
        if (rows)
            m_pane.ScrollRows(rows);
    }
    void mouseReleaseEvent(QMouseEvent*) override { setCursor(Qt::OpenHandCursor); }

private:
    TKnittedViewPane& m_pane;
    QPoint m_last;
    QPointF m_carry;
};

namespace {

QCheckBox* box(QWidget* parent, const char* name, const char* zh, const char* en, bool english, bool on)
{
    auto* b = new QCheckBox(QString::fromUtf8(english ? en : zh), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(on);
    return b;
}

} // namespace

TKnittedViewPane::TKnittedViewPane(PatternDocument& doc, bool english, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_english(english)
{
    setObjectName(QStringLiteral("KnittedViewPane"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // A default settings object gives the initial check states; Follow is not part of the settings
    // and starts ticked.
    const KnittedSettings d;
    m_rounds = box(this, "ckbKnitRounds", "圈数展开", "Rounds", english, d.Rounds);
    m_tube = box(this, "ckbKnitTube", "筒形", "Tube", english, d.Tube);
    m_follow = box(this, "ckbKnitFollow", "跟随", "Follow", english, true);
    m_strip = box(this, "ckbKnitControls", "控制区域", "Controls", english, d.ControlStrip);
    m_terry = box(this, "ckbKnitTerry", "拉毛", "Terry", english, d.Terry);
    m_overlap = box(this, "ckbKnitOverlap", "重色", "Overlap", english, d.Overlap);
    m_elastic = box(this, "ckbKnitElastic", "橡筋", "Elastic", english, d.Elastic);
    m_heel = box(this, "ckbKnitHeel", "后跟", "Heel", english, d.Heel);
    m_shuttle = box(this, "ckbKnitShuttle", "主梭", "Main Shuttle", english, d.MainShuttle);
    grid->addWidget(m_rounds, 0, 0);
    grid->addWidget(m_tube, 0, 1);
    grid->addWidget(m_follow, 0, 2);
    grid->addWidget(m_strip, 0, 3);
    grid->addWidget(m_terry, 1, 0);
    grid->addWidget(m_overlap, 1, 1);
    grid->addWidget(m_elastic, 1, 2);
    grid->addWidget(m_heel, 1, 3);
    grid->addWidget(m_shuttle, 2, 0);
    auto* zoomLabel = new QLabel(english ? QStringLiteral("Stitch:") : QStringLiteral("针宽："), this);
    zoomLabel->setObjectName(QStringLiteral("lblKnitZoom"));
    m_zoom = new QSpinBox(this);
    m_zoom->setObjectName(QStringLiteral("seKnitZoom"));
    m_zoom->setRange(KnittedSettings::kMinStitchWidth, KnittedSettings::kMaxStitchWidth);
    m_zoom->setValue(d.StitchWidth);
    auto* aspectLabel = new QLabel(english ? QStringLiteral("W:H") : QStringLiteral("宽高比："), this);
    aspectLabel->setObjectName(QStringLiteral("lblKnitAspect"));
    m_aspect = new QComboBox(this);
    m_aspect->setObjectName(QStringLiteral("cbKnitAspect"));
    m_aspect->setEditable(true);
    m_aspect->addItems({QStringLiteral("4:3"), QStringLiteral("5:4"), QStringLiteral("3:2"), QStringLiteral("1:1")});
    auto* row = new QHBoxLayout;
    row->addWidget(zoomLabel);
    row->addWidget(m_zoom);
    row->addWidget(aspectLabel);
    row->addWidget(m_aspect);
    row->addStretch(1);
    grid->addLayout(row, 2, 1, 1, 3);
    outer->addLayout(grid);

    m_area = new TKnittedArea(*this, this);
    outer->addWidget(m_area, 1);

    auto* bottom = new QHBoxLayout;
    m_speeds = new QLabel(this);   // numbers only: no caption to translate
    bottom->addWidget(m_speeds, 1);
    m_save = new QPushButton(english ? QStringLiteral("Save Knitted Picture") : QStringLiteral("保存效果图"), this);
    m_save->setObjectName(QStringLiteral("btnKnitSave"));
    bottom->addWidget(m_save);
    outer->addLayout(bottom);

    for (QCheckBox* b : {m_rounds, m_tube, m_strip, m_terry, m_overlap, m_elastic, m_heel, m_shuttle})
        connect(b, &QCheckBox::toggled, this, [this] { readControls(); });
    // Follow changes only which rows are shown, not the settings, so it just refreshes.
    connect(m_follow, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(m_zoom, &QSpinBox::valueChanged, this, [this] {
        readControls();
        emit settingsChanged();
    });
    connect(m_aspect, &QComboBox::currentTextChanged, this, [this] {
        KnittedSettings s = m_settings;
        // The text is checked on a copy, so half-typed text leaves m_settings alone. While
        // m_loading is set, showSettings is filling the box itself.
        if (m_loading || !s.SetAspect(m_aspect->currentText()))
            return;   // half-typed: keep the last good proportions
        readControls();
        emit settingsChanged();
    });
    connect(m_save, &QPushButton::clicked, this, &TKnittedViewPane::SaveCommand);
    showSettings();
    m_picture.SetSettings(m_settings);
}

TKnittedViewPane::~TKnittedViewPane() = default;

void TKnittedViewPane::showSettings()
{
    // m_loading makes readControls ignore the toggles this method causes, so it never reads a
    // half-updated set of controls.
    m_loading = true;
    m_rounds->setChecked(m_settings.Rounds);
    m_tube->setChecked(m_settings.Tube);
    m_strip->setChecked(m_settings.ControlStrip);
    m_terry->setChecked(m_settings.Terry);
    m_overlap->setChecked(m_settings.Overlap);
    m_elastic->setChecked(m_settings.Elastic);
    m_heel->setChecked(m_settings.Heel);
    m_shuttle->setChecked(m_settings.MainShuttle);
    m_zoom->setValue(m_settings.StitchWidth);
    m_aspect->setCurrentText(m_settings.AspectText());
    m_loading = false;
}

void TKnittedViewPane::readControls()
{
    if (m_loading)
        return;
    // This starts from the current settings, so fields without a control, such as TubeAngle, are
    // kept.
    KnittedSettings s = m_settings;
    s.Rounds = m_rounds->isChecked();
    s.Tube = m_tube->isChecked();
    s.ControlStrip = m_strip->isChecked();
    s.Terry = m_terry->isChecked();
    s.Overlap = m_overlap->isChecked();
    s.Elastic = m_elastic->isChecked();
    s.Heel = m_heel->isChecked();
    s.MainShuttle = m_shuttle->isChecked();
    s.StitchWidth = m_zoom->value();
    s.SetAspect(m_aspect->currentText());
    m_settings = s;
    m_picture.SetSettings(m_settings);
    Refresh();
}

void TKnittedViewPane::SetSettings(const KnittedSettings& s)
{
    m_settings = s;
    // The width is clamped here too, so m_settings matches what the spin box can hold.
    m_settings.StitchWidth = std::clamp(s.StitchWidth, KnittedSettings::kMinStitchWidth, KnittedSettings::kMaxStitchWidth);
    showSettings();
    m_picture.SetSettings(m_settings);
    Refresh();
}

void TKnittedViewPane::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // update_ does nothing while the pane is hidden, so showing it catches up.
    Refresh();
}

bool TKnittedViewPane::Follow() const { return m_follow->isChecked(); }

void TKnittedViewPane::Refresh()
{
    // m_pending merges many calls made in one pass of the event loop into a single update_.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { update_(); });
}

void TKnittedViewPane::Rebuild()
{
    m_firstRow = 0;
    m_firstNeedle = 0;
    // A rebuilt view starts at the first row and needle, with the tube at angle 0.
    m_settings.TubeAngle = 0;
    m_picture.SetSettings(m_settings);
    Refresh();
}

void TKnittedViewPane::SetEditorRows(int top, int bottom)
{
    if (top == m_editorTop && bottom == m_editorBottom)
        return;
    m_editorTop = top;
    m_editorBottom = bottom;
    // Only a following pane needs to redraw when the editor scrolls.
    if (Follow())
        Refresh();
}

void TKnittedViewPane::update_()
{
    // This is cleared first, so a Refresh during this update schedules another one.
    m_pending = false;
    if (!isVisible())
        return;   // hidden: nothing to keep in step; shown again, it refreshes
    // Without an open document that has a canvas, the picture gets an empty size, its image is
    // null, and the area paints only the background.
    m_picture.SetSize(m_doc.DocumentOpen && m_doc.HasCanvas() ? m_area->size() : QSize());
    if (m_picture.Image().isNull()) {
        m_area->update();
        return;
    }
    const KnitSource src = KnitSource::FromDocument(m_doc);
    // The row map of this source, for following and clamping.
    const KnitRowMap rows(src.Rounds, src.Height, m_settings.Rounds);
    if (Follow() && m_editorTop >= 0) {
        // For example, with editor rows 40..60 and 30 rows shown, middle row 50 maps to its first
        // row in the piece, and the view starts 15 rows above it.
        const int middle = std::clamp((m_editorTop + m_editorBottom) / 2, 0, std::max(0, src.Height - 1));
        m_firstRow = rows.FirstPieceRow(middle) - m_picture.RowsShown() / 2;
    }
    const int64_t shown = std::max(1, m_picture.RowsShown());
    // The first row stays within [0, Count - shown], or 0 when the piece is shorter than the view;
    // needles are kept the same way against the pattern width.
    m_firstRow = std::clamp<int64_t>(m_firstRow, 0, std::max<int64_t>(0, rows.Count() - shown));
    m_firstNeedle = std::clamp(m_firstNeedle, 0, std::max(0, src.Width - std::max(1, m_picture.NeedlesShown())));
    m_picture.SetOrigin(m_firstRow, m_firstNeedle);
    m_lastRows = m_picture.Update(src);
    ++m_updates;
    m_speeds->setText(QStringLiteral("Slow %1  Slow1 %2  %3 × %4")
                          .arg(src.Speeds[0])
                          .arg(src.Speeds[1])
                          .arg(src.Width)
                          .arg(m_picture.Rows().Count()));
    m_area->update();
}

void TKnittedViewPane::ScrollRows(int64_t rows)
{
    if (rows == 0)
        return;
    // Unticking Follow also calls Refresh through its signal, and m_pending merges the two calls.
    m_follow->setChecked(false);   // the user took over
    // Only the lower bound is enforced here; update_ applies the upper one.
    m_firstRow = std::max<int64_t>(0, m_firstRow + rows);
    Refresh();
}

void TKnittedViewPane::ScrollNeedles(int needles)
{
    m_firstNeedle = std::max(0, m_firstNeedle + needles);
    Refresh();
}

void TKnittedViewPane::Turn(double degrees)
{
    // fmod keeps the sign, so negative results are wrapped: 10 - 30 gives -20 and then 340, and
    // 350 + 20 gives 10.
    double a = std::fmod(m_settings.TubeAngle + degrees, 360.0);
    if (a < 0)
        a += 360.0;
    m_settings.TubeAngle = a;
    m_picture.SetSettings(m_settings);
    Refresh();
}

void TKnittedViewPane::ZoomBy(int steps)
{
    // The change goes through the spin box, so its valueChanged handler updates the settings and
    // emits settingsChanged.
    m_zoom->setValue(std::clamp(m_zoom->value() + steps, KnittedSettings::kMinStitchWidth,
                                KnittedSettings::kMaxStitchWidth));
}

QImage TKnittedViewPane::PieceImage(QString* why) const
{
    // This also supplies the message SaveCommand shows when no document is open.
    if (!m_doc.DocumentOpen) {
        if (why)
            *why = m_english ? QStringLiteral("Prease open or create a new file") : QStringLiteral("请先打开文件或新建花型！");
        return QImage();
    }
    return RenderKnittedPiece(KnitSource::FromDocument(m_doc), m_settings, why);
}

bool TKnittedViewPane::SavePicture(const QString& path, QString* why)
{
    const QImage img = PieceImage(why);
    // A null image returns before any file is written.
    if (img.isNull())
        return false;
    return AtomicFile::writeImage(path, img, "PNG", why);
}

void TKnittedViewPane::SaveCommand()
{
    QString why;
    if (!m_doc.DocumentOpen) {
        PieceImage(&why);
        if (ShowError)
            ShowError(why);
        return;
    }
    // AskSaveName and ShowError are optional callbacks; an empty path, or a missing AskSaveName,
    // cancels without a message.
    const QString path = AskSaveName ? AskSaveName() : QString();
    if (path.isEmpty())
        return;
    if (!SavePicture(path, &why) && ShowError)
        ShowError(why.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : why);
}
