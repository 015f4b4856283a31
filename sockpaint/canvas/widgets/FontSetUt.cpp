/*
 * Shows a text dialog with a live preview of the text, its font and a rotation angle, and on OK
 * turns that preview into a cropped text bitmap. Any change to the text, angle or font goes
 * through Refresh. Refresh renders a 400 × 200 image with TextRender::RenderPreview into
 * m_preview, shows it, and then asks showFit to compare the cropped ink with the pattern size the
 * caller set. The font comes from the Prompts object the constructor receives. accept renders once
 * more and crops the result into m_textBmp before the dialog closes.
 */
#include "FontSetUt.h"

#include "common/Prompts.h"
#include "sockpaint/canvas/TextRender.h"
#include "sockpaint/document/PaintMessages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// m_prompts is a reference, so the Prompts object must outlive the dialog.
TFontSet::TFontSet(bool en, Prompts& prompts, QWidget* parent) : QDialog(parent), m_english(en), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FontSet"));
    setWindowTitle(QStringLiteral("Text"));
    m_font = font();
    m_font.setPointSize(12);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* textLabel = new QLabel(en ? QStringLiteral("Input Text") : QStringLiteral("请输入文字："), this);
    textLabel->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(QStringLiteral("0123456789"), this);
    m_text->setObjectName(QStringLiteral("CaptionTextEdit"));
    auto* fontButton = new QPushButton(en ? QStringLiteral("Font Set") : QStringLiteral("设置字体"), this);
    fontButton->setObjectName(QStringLiteral("btFontSet"));
    auto* angleLabel = new QLabel(en ? QStringLiteral("Rotation angle") : QStringLiteral("旋转角度："), this);
    angleLabel->setObjectName(QStringLiteral("Label2"));
    m_angle = new QSpinBox(this);
    m_angle->setObjectName(QStringLiteral("CaptionAngleEdit"));
    m_angle->setRange(0, 360);
    auto* note = new QLabel(QStringLiteral("(0-360)"), this);
    note->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(fontButton, 0, 2);
    grid->addWidget(angleLabel, 1, 0);
    grid->addWidget(m_angle, 1, 1);
    grid->addWidget(note, 1, 2);
    lay->addLayout(grid);
    auto* hint = new QLabel(en ? QStringLiteral("Text display is not normal,please refresh")
                               : QStringLiteral("提示：输入字符按回车结束，若文字显示不正常，请尝试刷新!"),
                            this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("color: red"));
    lay->addWidget(hint);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("TextImage"));
    // The label's fixed size matches the QSize(400, 200) that Refresh renders, so the preview
    // pixmap fills it pixel for pixel.
    m_image->setFixedSize(400, 200);
    lay->addWidget(m_image);
    m_fit = new QLabel(this);
    m_fit->setObjectName(QStringLiteral("LabelFit"));
    m_fit->setWordWrap(true);
    lay->addWidget(m_fit);
    auto* buttons = new QHBoxLayout;
    auto* refresh = new QPushButton(en ? QStringLiteral("Refresh") : QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    auto* ok = new QPushButton(en ? QStringLiteral("OK") : QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(en ? QStringLiteral("Cancel") : QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    // Enter in the text or the angle refreshes: no button may take it as the
    // dialog's default (the font button would open the font dialog).
    fontButton->setAutoDefault(false);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    refresh->setAutoDefault(false);
    // Several signals lead to Refresh. Enter in the text, leaving or stepping the spin box, and
    // the refresh button all re-render, so the preview follows the angle arrows at once.
    connect(m_text, &QLineEdit::returnPressed, this, &TFontSet::Refresh);
    connect(m_angle, &QSpinBox::editingFinished, this, &TFontSet::Refresh);
    connect(m_angle, &QSpinBox::valueChanged, this, &TFontSet::Refresh);
    connect(refresh, &QPushButton::clicked, this, &TFontSet::Refresh);
    connect(fontButton, &QPushButton::clicked, this, &TFontSet::chooseFont);
    connect(ok, &QPushButton::clicked, this, &TFontSet::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The preview font is the font dialog's starting point; a fixed pixel size
    // keeps the lettering the same on every screen.
    m_font.setPixelSize(16);
    // Renders the default digits at once, so m_preview and the fit line are already valid before
    // the dialog is first shown or queried.
    Refresh();
}

QString TFontSet::Text() const { return m_text->text(); }
int TFontSet::Angle() const { return m_angle->value(); }
// Calls Refresh explicitly because setText does not emit returnPressed, and that is the only text
// signal wired to Refresh.
void TFontSet::SetText(const QString& text) { m_text->setText(text); Refresh(); }
// setValue already refreshes through valueChanged when the value differs; the explicit call covers
// setting the same value.
void TFontSet::SetAngle(int angle) { m_angle->setValue(angle); Refresh(); }

void TFontSet::SetPreviewFont(const QFont& f)
{
    m_font = f;
    Refresh();
}

// The order matters: showFit crops m_preview, so the preview must be rendered first.
void TFontSet::Refresh()
{
    m_preview = TextRender::RenderPreview(Text(), m_font, Angle(), QSize(400, 200));
    m_image->setPixmap(QPixmap::fromImage(m_preview));
    showFit();
}

// A zero or negative width or height makes showFit clear the line instead of comparing.
void TFontSet::SetPatternSize(int width, int height)
{
    m_patternWidth = width;
    m_patternHeight = height;
    showFit();
}

void TFontSet::showFit()
{
    if (!m_fit)
        return;
    // The crop is redone on each call. A null crop (no ink) clears the line, as does an unset
    // pattern size.
    const QImage text = TextRender::CropTextBitmap(m_preview);
    if (m_patternWidth <= 0 || m_patternHeight <= 0 || text.isNull()) {
        m_fit->clear();
        return;
    }
    // Both dimensions must fit. For example, text cropped to 120 × 30 in a 100 × 40 pattern fails
    // on width, so the red "larger than pattern" message shows with the arguments 120, 30, 100, 40
    // in that order.
    const bool fits = text.width() <= m_patternWidth && text.height() <= m_patternHeight;
    m_fit->setText(PaintText(fits ? PaintMsg::TextSizeFits : PaintMsg::TextLargerThanPattern, m_english)
                       .arg(text.width())
                       .arg(text.height())
                       .arg(m_patternWidth)
                       .arg(m_patternHeight));
    // An empty style sheet drops the red and returns to the default text colour.
    m_fit->setStyleSheet(fits ? QString() : QStringLiteral("color: red"));
}

void TFontSet::chooseFont()
{
    // An empty result keeps the current font; either way the preview is redrawn.
    if (const auto f = m_prompts.chooseFont(m_font))
        m_font = *f;
    Refresh();
}

void TFontSet::accept()
{
    // Re-renders first, so text typed without pressing Enter is still in the bitmap.
    Refresh();
    m_textBmp = TextRender::CropTextBitmap(m_preview);
    // m_textBmp is set before the base accept ends exec, so TextBitmap is ready for the caller.
    QDialog::accept();
}
