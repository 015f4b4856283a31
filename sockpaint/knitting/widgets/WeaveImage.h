#pragma once
// The two preview controls of the motif panel and the library: TWeaveImage
// shows a one-bit motif (set stitches in its colour, the others silver),
// TSwatchImage a small picture of palette indices (the grabbed pattern). Both
// scale their picture to fit and centre it.
#include "sockpaint/canvas/MotifFile.h"

#include <QColor>
#include <QWidget>

class TPaletteManager;

class TWeaveImage : public QWidget {
    Q_OBJECT
public:
    explicit TWeaveImage(QWidget* parent = nullptr);

    // Loads the motif file; a missing, short or too large file leaves the
    // previous motif and returns false.
    bool SetFileName(const QString& path);
    QString FileName() const { return m_fileName; }
    void SetMotif(const TMotif& m);
    const TMotif& Motif() const { return m_motif; }
    // Writes the motif to a path (atomically).
    bool Save(const QString& path, QString* error = nullptr) const;
    void SetColor(const QColor& c);
    QColor Color() const { return m_color; }

    int xnum = 10;
    int ynum = 10;

    QSize sizeHint() const override { return {100, 100}; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TMotif m_motif;
    QString m_fileName;
    QColor m_color = Qt::red;
};

class TSwatchImage : public QWidget {
    Q_OBJECT
public:
    explicit TSwatchImage(QWidget* parent = nullptr);

    void SetPalette(const TPaletteManager* palette) { m_palette = palette; update(); }
    // Shows w x h indices when w * h is below 3000; otherwise nothing changes.
    bool SetSwatch(int w, int h, const QByteArray& indices);
    const TSwatch& Swatch() const { return m_swatch; }

    int xnum = 20;
    int ynum = 20;

    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TPaletteManager* m_palette = nullptr;
    TSwatch m_swatch;
};

// Cell size and picture size of a w x h preview in a control of the given
// size: k = min((W - 1) / w, (H - 1) / h); a picture of k*w+1 x k*h+1 when
// k >= 1, else w+1 x h+1 widened to the control where its scale is zero.
struct PreviewLayout {
    int cell = 1;
    QSize picture;
};
PreviewLayout PreviewLayoutFor(QSize control, int w, int h);
