/*
 * Keeps a changed flag and a name per history position, the clean position, and one tentative step
 * with the canvas key it began with. Modified scans the steps between the clean position and the
 * cursor; a tentative step counts only if the canvas key has moved since it began.
 */
#include "StepLog.h"

#include <algorithm>

void StepLog::Reset(bool modified)
{
    m_changed.fill(false);
    m_names.fill(QString());
    m_tentative = -1;
    m_clean = modified ? -1 : 0;
}

void StepLog::NewStep(int position, const QString& name, bool changed, bool tentative, int64_t canvasKey)
{
    if (position < 0 || position >= Slots)
        return;
    // A saved state at the new position is overwritten too: with clean 3, a new step at 3 replaces
    // state 3.
    if (m_clean >= position)
        m_clean = -1;
    m_changed[size_t(position)] = changed;
    m_names[size_t(position)] = name;
    m_tentative = tentative ? position : -1;
    m_tentativeKey = canvasKey;
}

void StepLog::DropOldest()
{
    // Slot 0 is left alone, because no step leads to state 0 and Modified never reads it.
    for (size_t i = 1; i + 1 < m_changed.size(); ++i) {
        m_changed[i] = m_changed[i + 1];
        m_names[i] = m_names[i + 1];
    }
    m_changed.back() = false;
    m_names.back().clear();
    // Position 0 was the oldest: a saved state there fell off the end.
    m_clean = m_clean > 0 ? m_clean - 1 : -1;
    if (m_tentative >= 0)
        --m_tentative;
}

void StepLog::MarkChanged(int position)
{
    if (position > 0 && position < Slots)
        m_changed[size_t(position)] = true;
}

void StepLog::CloseTentative(int64_t canvasKey)
{
    if (m_tentative > 0 && canvasKey != m_tentativeKey)
        m_changed[size_t(m_tentative)] = true;
    m_tentative = -1;
}

bool StepLog::changedStep(int i, int64_t canvasKey) const
{
    return m_changed[size_t(i)] || (i == m_tentative && canvasKey != m_tentativeKey);
}

bool StepLog::Modified(int position, int64_t canvasKey) const
{
    if (m_clean < 0)
        return true;
    const int lo = std::clamp(std::min(m_clean, position), 0, Slots - 1);
    const int hi = std::clamp(std::max(m_clean, position), 0, Slots - 1);
    // Example: clean 2 and cursor 5, or clean 5 and cursor 2 after undo, both check steps 3, 4 and
    // 5.
    for (int i = lo + 1; i <= hi; ++i)
        if (changedStep(i, canvasKey))
            return true;
    return false;
}

QString StepLog::Name(int position) const
{
    return position >= 0 && position < Slots ? m_names[size_t(position)] : QString();
}
