/*
 * Opening the editor window by default gives its Chinese title.
 */
#include "EditorTestSupport.h"
using namespace chaintest;
TEST_F(EditorFixture, StartsInChinese)
{
    open();
    EXPECT_EQ(win->windowTitle(), QStringLiteral("vu科技链条文件--"));
}
