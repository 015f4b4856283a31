#pragma once
// The knitting-layer dialogs: terry or overlap by colour (TFrmlamao), the
// main-shuttle colours (TFrmzspzcolor), the blend colours (Tfrmhhsset), the
// heel settings (TfrmHeelset) and the two-colour picture import (TFrmxjcolor).
// Each shows stored values and hands back what OK confirms; the commands
// (KnitCommands, the picture import) store them.
#include "sockpaint/document/PatternDocument.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TColorButton;

class TFrmlamao : public QDialog {
    Q_OBJECT
public:
    TFrmlamao(const PatternDocument& doc, const std::vector<int>& candidates, QWidget* parent = nullptr);
    std::vector<int> Ticked() const;
    QCheckBox* Box(int i) const { return m_boxes[size_t(i)]; }

private:
    std::vector<int> m_candidates;
    std::vector<QCheckBox*> m_boxes;
};

class TFrmzspzcolor : public QDialog {
    Q_OBJECT
public:
    TFrmzspzcolor(bool english, const std::array<MainShuttleEntry, 7>& config, const std::array<uint8_t, 2>& params,
                  QWidget* parent = nullptr);
    std::array<MainShuttleEntry, 7> Config() const;
    std::array<uint8_t, 2> Params() const;
    QTableWidget* Grid() const { return m_grid; }
    // A cell clicked: "√" on or off.
    void Toggle(int row, int column);

private:
    void load();
    std::array<MainShuttleEntry, 7> m_config;
    std::array<uint8_t, 2> m_params;
    QTableWidget* m_grid = nullptr;
    QSpinBox* m_lead = nullptr;
    QSpinBox* m_overlap = nullptr;
};

class Tfrmhhsset : public QDialog {
    Q_OBJECT
public:
    Tfrmhhsset(bool english, const std::array<PatternData::BlendSet, 8>& sets, int feederCount,
               QWidget* parent = nullptr);
    std::array<PatternData::BlendSet, 8> Sets() const;
    QTableWidget* Grid() const { return m_grid; }
    void Toggle(int row, int column);

private:
    void load();
    std::array<PatternData::BlendSet, 8> m_sets;
    int m_feeders;
    QTableWidget* m_grid = nullptr;
};

class TfrmHeelset : public QDialog {
    Q_OBJECT
public:
    TfrmHeelset(bool english, const std::array<uint8_t, 8>& params, QWidget* parent = nullptr);
    // Bytes 1..7 as the fields say (byte 0 is worked out when stored).
    std::array<uint8_t, 8> Params() const;
    QSpinBox* Field(int i) const { return m_fields[size_t(i)]; }   // 0 open, 1 close, 2 position, 3 overlap, 4 angle
    QComboBox* Valve() const { return m_valve; }

private:
    std::array<QSpinBox*, 5> m_fields{};
    QComboBox* m_valve = nullptr;
};

class TFrmxjcolor : public QDialog {
    Q_OBJECT
public:
    enum Target { Elastic = 0, Overlap = 1, Terry = 2, Plating = 3 };
    // first: the top-left pixel's colour; second: the other; their RGB for the buttons.
    TFrmxjcolor(bool english, int feederCount, int index1F, QRgb first, QRgb second, QWidget* parent = nullptr);
    int ChosenTarget() const;
    void SetTarget(int target);
    // Elastic/overlap/terry: 0 = the first colour marks, 1 = the second.
    int MarkingColour() const { return m_marking; }
    // Plating: the palette indices of the two lists (first colour, other colour).
    int IndexForFirst() const;
    int IndexForSecond() const;
    TColorButton* ColourButton(int i) const { return m_colours[size_t(i)]; }

private:
    void follow();
    int m_marking = -1;
    std::vector<int> m_listIndices;
    std::array<QRadioButton*, 4> m_targets{};
    std::array<TColorButton*, 2> m_colours{};
    QComboBox* m_list1 = nullptr;
    QComboBox* m_list2 = nullptr;
    QWidget* m_listsBox = nullptr;
    QWidget* m_buttonsBox = nullptr;
};
