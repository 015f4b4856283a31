#pragma once
// The needle-selection data editor: 20 sets of 256 needle bits, a strip of 50
// toggles over a scrollable window of needles, one picture row per set, and
// the repeat and local copies. It edits a working copy; "保存" hands it back.
#include "ChainDialog.h"

#include <array>

class Prompts;
class QLineEdit;
class QScrollBar;
class TNeedleToggles;
class TSetRowImage;

class Tfrmxzzlsz : public TChainDialog {
    Q_OBJECT
public:
    using Set = std::array<quint8, 32>;
    using Sets = std::array<Set, 20>;

    Tfrmxzzlsz(QWidget* parent, bool english, Prompts& prompts, const Sets& sets, int totalNeedles);

    // Needle n (0-based) of a set: bit 7 - n % 8 of byte n / 8.
    static bool needle(const Set& s, int n);
    static void setNeedle(Set& s, int n, bool on);
    // Needles from..to (1-based, to capped at total) repeated over 1..total.
    // False, changing nothing, when the unit is empty.
    static bool repeatCopy(Set& s, int from, int to, int total);
    // Needles from..to repeated over pastFrom..pastTo (both capped at total).
    static bool localCopy(Set& s, int from, int to, int pastFrom, int pastTo, int total);
    // The sets as handed back: bytes past the last needle are cleared.
    static Sets trimmed(const Sets& work, int total);

    const Sets& workingSets() const { return m_work; }
    Sets result() const { return trimmed(m_work, m_total); }
    int currentSet() const { return m_current; } // 0-based
    void selectSet(int index);
    int scrollPosition() const;
    // Where needle n (0-based) is drawn in a set row.
    int needleX(int n) const;
    void setScrollPosition(int p);
    // Toggle t (1 .. 50) of the strip.
    void clickToggle(int t);
    void runRepeatCopy(int from, int to);
    void runLocalCopy(int from, int to, int pastFrom, int pastTo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refreshToggles();
    void refreshAll();
    void emptyUnit();
    Prompts& m_prompts;
    Sets m_work;
    int m_total;
    int m_current = 0;
    TNeedleToggles* m_toggles = nullptr;
    QScrollBar* m_scroll = nullptr;
    QLineEdit* m_edtxzzl = nullptr;
    QLineEdit* m_edtwz = nullptr;
    QLabel* m_under[5] = {};
    TSetRowImage* m_rows[20] = {};
    QLabel* m_numbers[20] = {};
    friend class TNeedleToggles;
    friend class TSetRowImage;
};
