#pragma once
// The selection's options under the tool box: "透明" (pastes skip the
// transparent colours), "颜色选择" (pastes write only the chosen colours) and
// the direction box of the mirrored copy ("镜像": 上, 下, 左, 右). Shown only
// while the selection tool's button is down.
#include <QWidget>

class PaintContext;
class QCheckBox;
class QComboBox;
class QLabel;

class SelectOptionsPanel : public QWidget {
    Q_OBJECT
public:
    SelectOptionsPanel(PaintContext& ctx, bool english, QWidget* parent = nullptr);

    QCheckBox* Transparent() const { return m_transparent; }
    QCheckBox* ColorChoice() const { return m_colorChoice; }
    QComboBox* Direction() const { return m_direction; }

signals:
    // "透明" changed the transparent colours (the colour buttons' marks follow).
    void transparentChanged();

private:
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_colorChoice = nullptr;
    QComboBox* m_direction = nullptr;
    QLabel* m_directionLabel = nullptr;
};
