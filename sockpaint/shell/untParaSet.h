#pragma once
// Settings dialog: pattern size (resizes the open pattern), selection-frame
// colour index, automatic scaling, the pattern folder, autosave and grid.
#include "sockpaint/app/ShellSettings.h"

#include <QDialog>

class QSpinBox;
class QCheckBox;
class QLineEdit;
class Prompts;

class TParaSet : public QDialog {
    Q_OBJECT
public:
    TParaSet(bool english, Prompts& prompts, QWidget* parent = nullptr);

    void setValues(const ParaSetValues& v);
    ParaSetValues values() const;

    // The texts of the OK check: empty when the values may be stored.
    static QString validate(const ParaSetValues& v);

private slots:
    void browseFolder();
    void tryAccept();

private:
    Prompts& m_prompts;
    bool m_english;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QSpinBox* m_mainColor;
    QCheckBox* m_autoScale;
    QLineEdit* m_path;
    QCheckBox* m_autoSave;
    QSpinBox* m_minutes;
    QCheckBox* m_grid;
};
