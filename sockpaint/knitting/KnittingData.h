#pragma once
// The per-row control bits with their two speeds, and the rounds table:
// what their dialogs show and how an accepted dialog changes the document.
#include "sockpaint/document/PatternDocument.h"

#include <array>

class PaintContext;

// --- control areas ---
using ControlSignals = std::array<bool, 16>;
// Labels of the control columns R1 .. R9 (k = 0 .. 15); "半位" is Chinese only.
QString ControlSignalLabel(int k, bool english);
// Signals and speeds as the dialog shows them: a chosen R9 clears Slow1 and
// Half position; a speed of 0 or less shows as 50.
struct ControlAreaChoice {
    ControlSignals bits{};
    int slow = 50;
    int slow1 = 50;
};
ControlAreaChoice ControlAreaShown(const ControlSignals& selection, const std::array<int, 2>& sizes);
// Checking box k in the dialog: R9 clears Slow1 and Half position.
void CheckControlSignal(ControlSignals& s, int k, bool on);
// The accepted range of the two speeds (the file keeps 16 bits each).
constexpr int ControlSpeedMin = 1;
constexpr int ControlSpeedMax = 9999;
// OK of the dialog: the pattern tool takes the bits, the document the speeds
// (one undo step and marked modified when they change).
void ApplyControlAreaChoice(PaintContext& ctx, const ControlAreaChoice& choice);

// --- rounds ---
constexpr int RoundsRows = 10;
constexpr int RoundValueMax = 9999;
// Begin, End and Times as the table shows them: 1-based rows when Times > 0.
std::array<int, 3> RoundShown(const RoundEntry& r);
// A table row back into a record: 1-based rows become 0-based when above 0.
RoundEntry RoundFromShown(double begin, double end, double times);
// Why an entered round cannot be kept (empty when it can): Begin after End,
// or a row outside a pattern of `patternHeight` rows (0 = not checked).
// An all-zero round clears the row and is always accepted.
QString RoundProblem(const RoundEntry& r, int patternHeight, bool english);
// OK of the rounds dialog: one undo step and modified when the table changes.
// False when it did not change.
bool ApplyRoundsTable(PaintContext& ctx, const std::array<RoundEntry, 10>& table);
