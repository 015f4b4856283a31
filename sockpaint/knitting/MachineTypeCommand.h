#pragma once
// The machine-type command: switch the open pattern between "6F" and "7F".
class PaintContext;

// Step before the dialog: the hand tool becomes current and the command
// state is reset.
void PrepareMachineTypeCommand(PaintContext& ctx);
// The dialog's OK with model t (6 or 7): SetMachineType, the drawing colour
// set in turn to 1F, Tuck and R1, then the edit layer rendered alone.
// Works without a document too (only the indices and names change).
void ApplyMachineType(PaintContext& ctx, int t);
