#pragma once
// What the chain window's panels share: the colours the window speaks in,
// and small builders that name controls the way the translation file and
// the tests expect (unnamed labels are numbered "cxLabelN" in build order).
#include <QColor>
#include <QString>

class QLabel;
class QSpinBox;

namespace ChainColours {
inline const QColor Green(0, 255, 0);
inline const QColor Red(255, 0, 0);
inline const QColor Yellow(255, 255, 0);
inline const QColor Blue(0, 0, 255);
inline const QColor Cream(255, 251, 240);
}

class ChainPanelParts {
public:
    // `labelNo` runs through every panel of one window.
    explicit ChainPanelParts(int& labelNo) : m_labelNo(labelNo) {}
    QLabel* label(const QString& text, const QString& name = QString()) const;
    static QSpinBox* spin(const QString& name, int min, int max, int value = 0);

private:
    int& m_labelNo;
};
