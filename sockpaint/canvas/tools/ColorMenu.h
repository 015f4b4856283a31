#pragma once
// The colour buttons' pop-up menu (PMColor): protected and transparent
// colours set by hand. Every drawing tool and paste reads the colour
// manager's sets, so these entries are all it takes.
#include <QString>

class TColorManager;

enum class ColorMenuItem {
    SetProtectColor,     // "保护色": toggles the colour
    SetTransColor,       // "透明色": toggles the colour
    ProtectColors,       // "保护除此之外的所有颜色"
    TransColors,         // "透明除此之外的所有颜色"
    ClearProtectColors,  // "清除所有保护色"
    ClearTransColors,    // "清除所有透明色"
};

// Runs one entry for the palette index of the button. `checked` is what the
// toggling entries showed when the menu opened: checked removes the colour
// from its set, unchecked adds it.
void RunColorMenuItem(TColorManager& colors, ColorMenuItem item, int index, bool checked);

// The mark a colour button carries: "P" protected, "T" transparent, "PT"
// both, empty for neither.
QString ColorMarkText(const TColorManager& colors, int index);
