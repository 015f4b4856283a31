#pragma once
// "Text": the text command's dialog. The text, its font and a rotation
// angle, with a live preview; OK crops the preview to the text bitmap the
// selection then places. Kept for the whole run, so text, angle and font
// stay between uses.
#include <QDialog>
#include <QFont>
#include <QImage>

class Prompts;
class QLabel;
class QLineEdit;
class QSpinBox;

class TFontSet : public QDialog {
    Q_OBJECT
public:
    // prompts: where the font dialog comes from.
    TFontSet(bool english, Prompts& prompts, QWidget* parent = nullptr);

    QString Text() const;
    int Angle() const;
    QFont PreviewFont() const { return m_font; }
    void SetPreviewFont(const QFont& f);
    void SetText(const QString& text);
    void SetAngle(int angle);
    // "刷新": takes text and angle and renders the preview.
    void Refresh();
    const QImage& Preview() const { return m_preview; }
    // The cropped 8-bit text (0 ground, 1 ink) after OK; null without ink.
    const QImage& TextBitmap() const { return m_textBmp; }

    // The pattern the text goes into: a line under the preview tells whether
    // the text fits it (0 x 0: no line).
    void SetPatternSize(int width, int height);
    QLabel* FitLabel() const { return m_fit; }

    void accept() override;

private:
    void chooseFont();

    void showFit();

    bool m_english;
    Prompts& m_prompts;
    QLabel* m_fit = nullptr;
    int m_patternWidth = 0;
    int m_patternHeight = 0;
    QLineEdit* m_text = nullptr;
    QSpinBox* m_angle = nullptr;
    QLabel* m_image = nullptr;
    QFont m_font;
    QImage m_preview;
    QImage m_textBmp;
};
