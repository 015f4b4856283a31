#pragma once
// The pattern size the editor works with, in stitches each way. The file
// stores 16-bit sizes, but everything that creates, resizes, opens or imports
// a pattern keeps to this range: the dialogs, the settings check, the readers,
// picture import and socktool.
namespace PatternLimits {
constexpr int MinSize = 1;
constexpr int MaxSize = 5000;

constexpr bool sizeFits(int width, int height)
{
    return width >= MinSize && width <= MaxSize && height >= MinSize && height <= MaxSize;
}
}
