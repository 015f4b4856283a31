/*
 * Builds the status bar's five framed label panels and sets their texts by panel index.
 */
#include "StatusPanels.h"

#include <QLabel>
#include <QStatusBar>

StatusPanels::StatusPanels(QStatusBar* sb)
{
    sb->setObjectName(QStringLiteral("StatusBar"));
    const int widths[] = {100, 100, 100, 60};
    for (int i = 0; i < Count; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QStringLiteral("StatusPanel") + QString::number(i));
        l->setFrameShape(QFrame::StyledPanel);
        if (i < 4)
            l->setFixedWidth(widths[i]);
        m_panels[size_t(i)] = l;
        // Only the last panel, index 4, gets stretch 1 and takes the bar's free width; panels 0 to
        // 3 keep their fixed widths of 100, 100, 100 and 60.
        sb->addWidget(l, i == 4 ? 1 : 0);
    }
    m_panels[3]->setText(QStringLiteral("Help"));
}

void StatusPanels::SetText(int panel, const QString& text)
{
    // Panel numbers outside 0..4 are ignored.
    if (panel >= 0 && panel < Count) {
        m_panels[size_t(panel)]->setText(text);
        // A narrow panel cuts long texts: the whole text is its tip.
        m_panels[size_t(panel)]->setToolTip(text);
    }
}
