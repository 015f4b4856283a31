#pragma once
// The motif panel "Panelmz": the current motif (MainWeaveImage, a double
// click chooses another), the grabbed pattern (MainWeaveImagehx), the cover
// margins, "全铺/框选" and the picture the covers lay (fullRadioGroup).
#include "sockpaint/canvas/tools/WeaveCommands.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QSpinBox;
class TPaletteManager;
class TSwatchImage;
class TWeaveImage;

class MotifPanel : public QWidget {
    Q_OBJECT
public:
    MotifPanel(bool english, QWidget* parent = nullptr);

    TWeaveImage* MotifImage() const { return m_motif; }
    TSwatchImage* SwatchImage() const { return m_swatch; }
    CoverSettings Settings() const;
    // 0 motif, 1 picture grab from the image, 2 the grabbed pattern.
    void ShowSource(int item);
    int Source() const;

signals:
    void motifDoubleClicked();
    // The margins or "全铺/框选" changed (taken over at once).
    void settingsChanged();
    void sourceClicked(int item);

private:
    TWeaveImage* m_motif = nullptr;
    TSwatchImage* m_swatch = nullptr;
    QSpinBox* m_left = nullptr;
    QSpinBox* m_right = nullptr;
    QCheckBox* m_framed = nullptr;
    QGroupBox* m_sourceBox = nullptr;
    QButtonGroup* m_source = nullptr;
};
