/*
 * Maps the 16 control-column flags with their two speeds, and the ten-row rounds table, between
 * what the dialogs show and what the weave tool and document store. The Shown functions turn
 * stored values into dialog values. CheckControlSignal, RoundFromShown and RoundProblem handle
 * edits. The Apply functions write an accepted dialog back as one undoable edit, and only when
 * something changed.
 */
#include "KnittingData.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/WeaveCommands.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSlow1 = 13;
constexpr int kHalf = 14;
constexpr int kR9 = 15;
}

QString ControlSignalLabel(int k, bool english)
{
    // Entry 14 stays empty because the half-position label is returned separately below.
    static const char* const labels[16] = {"R1",  "R2",  "R3",  "R4",  "R5",  "R6",    "R7", "R8",
                                           "Slow", "PH1", "PH2", "PH3", "AIR", "Slow1", "",   "R9"};
    if (k < 0 || k > 15)
        return QString();
    if (k == kHalf)
        return english ? QStringLiteral("Half position") : QStringLiteral("半位");
    return QString::fromLatin1(labels[k]);
}

void CheckControlSignal(ControlSignals& s, int k, bool on)
{
    if (k < 0 || k > 15)
        return;
    s[size_t(k)] = on;
    // Only switching R9 on clears Slow1 and half position; switching it off leaves them as they
    // are.
    if (k == kR9 && on)
        s[kSlow1] = s[kHalf] = false;
}

ControlAreaChoice ControlAreaShown(const ControlSignals& selection, const std::array<int, 2>& sizes)
{
    ControlAreaChoice c;
    // Filled in column order, so R9 (the last) wins over Slow1 and Half position.
    for (int k = 0; k < 16; ++k)
        CheckControlSignal(c.bits, k, selection[size_t(k)]);
    // A speed of 0 or less shows as 50, and larger ones are capped, so sizes {0, 12000} show as 50
    // and 9999.
    c.slow = sizes[0] <= 0 ? 50 : std::min(sizes[0], ControlSpeedMax);
    c.slow1 = sizes[1] <= 0 ? 50 : std::min(sizes[1], ControlSpeedMax);
    return c;
}

void ApplyControlAreaChoice(PaintContext& ctx, const ControlAreaChoice& choice)
{
    // The tool takes the bits even when no document is open; only the speeds need one.
    WeaveToolOf(ctx).ControlSelection = choice.bits;
    PatternDocument& doc = ctx.Document();
    const int slow = std::clamp(choice.slow, ControlSpeedMin, ControlSpeedMax);
    const int slow1 = std::clamp(choice.slow1, ControlSpeedMin, ControlSpeedMax);
    if (!doc.DocumentOpen || (doc.ControlAreaSizes[0] == slow && doc.ControlAreaSizes[1] == slow1))
        return;
    ctx.Edit(QStringLiteral("Control areas"), QRect(), [&](PatternDocument& d) {
        d.SetControlAreaSizes(slow, slow1);
        return true;
    });
}

std::array<int, 3> RoundShown(const RoundEntry& r)
{
    // Stored rows are 0-based; an active round shows them 1-based, so Begin 0, End 4, Times 2
    // shows as 1, 5, 2.
    if (r.Times > 0)
        return {r.Begin + 1, r.End + 1, r.Times};
    return {r.Begin, r.End, r.Times};
}

RoundEntry RoundFromShown(double begin, double end, double times)
{
    // Non-finite input becomes 0; other values are truncated toward zero and kept within ±1e6, so
    // the int cast cannot overflow.
    auto whole = [](double v) {
        if (!std::isfinite(v))
            return 0;
        return int(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
    };
    RoundEntry r;
    r.Begin = whole(begin);
    r.End = whole(end);
    r.Times = whole(times);
    // 5.9 truncates to 5 and becomes row 4; 0 and negatives stay as they are, so an all-zero row
    // comes back empty.
    if (r.Begin > 0)
        --r.Begin;
    if (r.End > 0)
        --r.End;
    return r;
}

QString RoundProblem(const RoundEntry& r, int patternHeight, bool english)
{
    if (r == RoundEntry{})
        return QString();
    // This is checked before the pattern bounds, so a reversed round reports this problem first.
    if (r.Begin > r.End)
        return PaintText(PaintMsg::RoundBeginAfterEnd, english);
    if (patternHeight > 0 && (r.Begin < 0 || r.End >= patternHeight))
        return PaintText(PaintMsg::RoundOutsidePattern, english).arg(patternHeight);
    return QString();
}

bool ApplyRoundsTable(PaintContext& ctx, const std::array<RoundEntry, 10>& table)
{
    PatternDocument& doc = ctx.Document();
    if (!doc.DocumentOpen || doc.RoundsTable == table)
        return false;
    return ctx.Edit(QStringLiteral("Rounds"), QRect(), [&](PatternDocument& d) {
        d.SetRoundsTable(table);
        return true;
    });
}
