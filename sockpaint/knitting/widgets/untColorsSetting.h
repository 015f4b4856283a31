#pragma once
// "颜色配置" (TfrmColorsSetting): one row per used colour, its swatch and the
// drop-down of what it becomes. The rows follow the change rule as they are
// changed; OK asks about targets used twice. "颜色显示" shows the same dialog.
// Also the two small colour dialogs: "更改颜色号" (TChangeColorIndexFrm) and
// "互换" (Tfrmcolorhh).
#include "sockpaint/knitting/ColorConfig.h"

#include <QColor>
#include <QDialog>

#include <vector>

class PatternDocument;
class Prompts;
class QComboBox;
class QPushButton;
class QSpinBox;
class TColorButton;

// Black or white, whichever reads on the shade.
QColor CaptionColorOn(const QColor& shade);

class TfrmColorsSetting : public QDialog {
    Q_OBJECT
public:
    TfrmColorsSetting(const PatternDocument& doc, const ColorConfig::Request& request, Prompts& prompts,
                      QWidget* parent = nullptr);

    // ColourTargets: every row's palette index (an empty row is "1F").
    std::vector<int> Targets() const;
    QComboBox* Row(int i) const { return m_rows[size_t(i)]; }
    int RowCount() const { return int(m_rows.size()); }
    TColorButton* Swatch(int i) const { return m_swatches[size_t(i)]; }
    // A row's selection changed as by the user (the change rule runs).
    void ChooseItem(int row, int item);

    void accept() override;
    void reject() override;

private slots:
    void reset();

private:
    const PatternDocument& m_doc;
    ColorConfig::Request m_request;
    Prompts& m_prompts;
    std::vector<QComboBox*> m_rows;
    std::vector<TColorButton*> m_swatches;
};

class TChangeColorIndexFrm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeColorIndexFrm(bool english, QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int v);

private:
    QSpinBox* m_edit = nullptr;
};

class Tfrmcolorhh : public QDialog {
    Q_OBJECT
public:
    // candidates: the indices to offer, named by `doc`'s IndexNames.
    Tfrmcolorhh(const PatternDocument& doc, const std::vector<int>& candidates, QWidget* parent = nullptr);
    // The chosen indices, -1 where a list has no selection.
    int First() const;
    int Second() const;
    QComboBox* List(int i) const { return i == 0 ? m_first : m_second; }

private:
    void follow();
    std::vector<int> m_candidates;
    QComboBox* m_first = nullptr;
    QComboBox* m_second = nullptr;
    QPushButton* m_ok = nullptr;
};
