#pragma once
// The five panels of the main window's status bar ("StatusPanel0" .. "4"):
// size, position, colour, "Help", and the help text of the current tool.
#include <QString>

#include <array>

class QLabel;
class QStatusBar;

class StatusPanels {
public:
    // Builds the panels into the window's status bar.
    explicit StatusPanels(QStatusBar* bar);
    static constexpr int Count = 5;
    void SetText(int panel, const QString& text);
    QLabel* Panel(int panel) const { return m_panels[size_t(panel)]; }

private:
    std::array<QLabel*, Count> m_panels{};
};
