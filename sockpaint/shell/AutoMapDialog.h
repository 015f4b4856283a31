#pragma once
// The "自动配色" dialog: yarn count, locked colours, dithering and clean-up,
// the picture and the result side by side, stitches per yarn and the rows
// the row check would refuse. Every change maps again, so what is shown is
// what is applied.
#include "sockpaint/app/AutoMapCommand.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

class TAutoMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAutoMapDialog(const AutoMapRequest& request, QWidget* parent = nullptr);

    AutoMapChoice::Kind Outcome() const { return m_outcome; }
    automap::Options Options() const;
    const automap::Result& Current() const { return m_result; }

    // Widgets, for tests.
    QSpinBox* YarnBox() const { return m_yarns; }
    QComboBox* DitherBox() const { return m_dither; }
    QCheckBox* CleanBox() const { return m_clean; }
    QTableWidget* ColourTable() const { return m_table; }
    QLabel* Summary() const { return m_summary; }

private:
    void remap(bool newColours);
    void showResult();

    AutoMapRequest m_req;
    automap::Result m_result;
    AutoMapChoice::Kind m_outcome = AutoMapChoice::Cancel;
    QSpinBox* m_yarns = nullptr;
    QComboBox* m_dither = nullptr;
    QCheckBox* m_clean = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_summary = nullptr;
    std::vector<QComboBox*> m_locks;
    bool m_filling = false;
};
