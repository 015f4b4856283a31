/*
 * Turns one colour-menu entry into the matching TColorManager call for a palette index, and reads
 * both sets back into the button's mark. Indices outside 0..255 do nothing and yield an empty
 * mark.
 */
#include "ColorMenu.h"

#include "sockpaint/document/untColorMan.h"

void RunColorMenuItem(TColorManager& colors, ColorMenuItem item, int index, bool checked)
{
    if (index < 0 || index > 255)
        return;
    const auto i = uint8_t(index);
    switch (item) {
    case ColorMenuItem::SetProtectColor:
        // Checked means the colour was already in the set, so the entry takes it out.
        if (checked)
            colors.RemoveProtected(i);
        else
            colors.AddProtected(i);
        break;
    case ColorMenuItem::SetTransColor:
        if (checked)
            colors.RemoveTransparent(i);
        else
            colors.AddTransparent(i);
        break;
    case ColorMenuItem::ProtectColors:
        colors.ProtectAllExcept(i);
        break;
    case ColorMenuItem::TransColors:
        colors.TransparentAllExcept(i);
        break;
    case ColorMenuItem::ClearProtectColors:
        colors.ClearProtected();
        break;
    case ColorMenuItem::ClearTransColors:
        colors.ClearTransparent();
        break;
    }
}

QString ColorMarkText(const TColorManager& colors, int index)
{
    if (index < 0 || index > 255)
        return QString();
    QString mark;
    // P is appended before T, giving "PT" for a colour in both sets.
    if (colors.IsProtected(uint8_t(index)))
        mark += QLatin1Char('P');
    if (colors.IsTransparent(uint8_t(index)))
        mark += QLatin1Char('T');
    return mark;
}
