// The colour buttons' pop-up: protected and transparent colours set by hand,
// their marks, and a protected colour stopping a fill.
#include "ToolTestFixture.h"

#include "sockpaint/canvas/tools/ColorMenu.h"
#include "sockpaint/document/untColorMan.h"

TEST(ColorMenu, EntriesChangeTheColourSets)
{
    TColorManager c;
    RunColorMenuItem(c, ColorMenuItem::SetProtectColor, 7, false);
    EXPECT_TRUE(c.IsProtected(7));
    EXPECT_EQ(ColorMarkText(c, 7), QStringLiteral("P"));
    RunColorMenuItem(c, ColorMenuItem::SetTransColor, 7, false);
    EXPECT_EQ(ColorMarkText(c, 7), QStringLiteral("PT"));
    // A checked toggle removes the colour again.
    RunColorMenuItem(c, ColorMenuItem::SetProtectColor, 7, true);
    EXPECT_FALSE(c.IsProtected(7));
    EXPECT_EQ(ColorMarkText(c, 7), QStringLiteral("T"));

    RunColorMenuItem(c, ColorMenuItem::ProtectColors, 4, false);
    EXPECT_FALSE(c.IsProtected(4));
    EXPECT_TRUE(c.IsProtected(5));
    EXPECT_EQ(c.ProtectedCount(), 255);
    RunColorMenuItem(c, ColorMenuItem::ClearProtectColors, 4, false);
    EXPECT_EQ(c.ProtectedCount(), 0);

    RunColorMenuItem(c, ColorMenuItem::TransColors, 9, false);
    EXPECT_FALSE(c.IsTransparent(9));
    EXPECT_EQ(c.TransparentCount(), 255);
    RunColorMenuItem(c, ColorMenuItem::ClearTransColors, 9, false);
    EXPECT_EQ(c.TransparentCount(), 0);
    EXPECT_EQ(ColorMarkText(c, 9), QString());
}

class ColorMenuFill : public ToolTest {};

TEST_F(ColorMenuFill, AFillStopsAtAProtectedColour)
{
    // A wall of colour 5 splits the pattern; protecting the ground colour's
    // neighbour on the far side keeps it.
    for (int y = 0; y < doc().PatternHeight; ++y)
        doc().Canvas.setPixel(10, y, 5);
    for (int y = 0; y < doc().PatternHeight; ++y)
        for (int x = 11; x < doc().PatternWidth; ++x)
            doc().Canvas.setPixel(x, y, 6);
    tool(ToolCommand::TBChangeColor);
    RunColorMenuItem(ctx->Colors(), ColorMenuItem::SetProtectColor, 6, false);
    press(2, 2);
    release(2, 2);
    // Change colour replaces the ground everywhere; the protected colour stays.
    EXPECT_EQ(px(2, 2), kDraw);
    EXPECT_EQ(px(12, 2), 6);
    EXPECT_EQ(px(10, 2), 5);
}
