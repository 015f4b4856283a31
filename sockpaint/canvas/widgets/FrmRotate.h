#pragma once
// "自由旋转平移": turns and shifts the selection live while the bars move.
// Every change calls the rotation with (X shift, Y shift, angle); Cancel
// calls it with (0, 0, 0), which gives back the picture before the dialog.
#include <QDialog>

#include <functional>

class QScrollBar;
class QSpinBox;

class TFrmRotate : public QDialog {
    Q_OBJECT
public:
    using Rotate = std::function<void(int dx, int dy, int angle)>;
    TFrmRotate(bool english, Rotate rotate, QWidget* parent = nullptr);

    int Angle() const;
    int ShiftX() const;
    int ShiftY() const;
    // Sets one bar (0 angle, 1 X, 2 Y) as a user would.
    void SetBar(int which, int value);

    void reject() override;

private:
    void changed();
    Rotate m_rotate;
    QScrollBar* m_bars[3] = {};
    QSpinBox* m_edits[3] = {};
};
