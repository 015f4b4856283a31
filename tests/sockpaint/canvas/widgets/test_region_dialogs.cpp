// The scale, rotation and text dialogs: what their controls hand on.
// (The application object comes from test_zoom_view.cpp's environment.)
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/widgets/FontSetUt.h"
#include "sockpaint/canvas/widgets/FrmRotate.h"
#include "sockpaint/canvas/widgets/FrmScale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// The constructor flag picks the language: false gives the Chinese title, true the English one.
// The dialog starts at 100 percent, and the typed spin box stays disabled until rbInput is
// checked.
TEST(RegionDialogs, ScaleOffersFixedPercentagesAndATypedOne)
{
    TFrmScale dlg(false);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("缩放比例"));
    EXPECT_EQ(dlg.Percent(), 100);
    auto* input = dlg.findChild<QSpinBox*>(QStringLiteral("edtInput"));
    EXPECT_FALSE(input->isEnabled());
    dlg.findChild<QRadioButton*>(QStringLiteral("rb50"))->setChecked(true);
    EXPECT_EQ(dlg.Percent(), 50);
    dlg.findChild<QRadioButton*>(QStringLiteral("rbInput"))->setChecked(true);
    EXPECT_TRUE(input->isEnabled());
    input->setValue(130);
    // Once rbInput is checked, Percent reads the spin box value (130) instead of a fixed button.
    EXPECT_EQ(dlg.Percent(), 130);
    EXPECT_EQ(TFrmScale(true).windowTitle(), QStringLiteral("Fix Resize"));
}

TEST(RegionDialogs, RotationCallsBackOnEveryChangeAndCancelRestores)
{
    std::vector<std::tuple<int, int, int>> calls;
    // The callback receives the x shift, the y shift and the angle, in that order.
    TFrmRotate dlg(false, [&](int dx, int dy, int a) { calls.emplace_back(dx, dy, a); });
    dlg.SetBar(0, 45);
    dlg.findChild<QSpinBox*>(QStringLiteral("edtX"))->setValue(3);
    // SetBar(0, 45) reports once and the edtX change reports once, so there are two calls. The
    // last call carries both values, which shows that bar 0 holds the angle.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back(), std::make_tuple(3, 0, 45));
    dlg.findChild<QPushButton*>(QStringLiteral("btnReset1"))->click();
    // btnReset1 zeroes only the angle, and the x shift of 3 survives.
    EXPECT_EQ(calls.back(), std::make_tuple(3, 0, 0));
    dlg.reject();
    // reject reports all zeros, so whatever was previewed through the callback is taken back.
    EXPECT_EQ(calls.back(), std::make_tuple(0, 0, 0));
}

TEST(RegionDialogs, TextDialogCropsTheRenderedText)
{
    ScriptedPrompts prompts;
    TFontSet dlg(false, prompts);
    EXPECT_EQ(dlg.Text(), QStringLiteral("0123456789"));
    // The test calls accept before each TextBitmap read, so every change of text or angle is
    // followed by an accept.
    dlg.accept();
    const QImage bmp = dlg.TextBitmap();
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.format(), QImage::Format_Indexed8);
    EXPECT_GT(bmp.width(), bmp.height()) << "flat text is wider than tall";
    // Turned by 90 degrees the text stands upright.
    dlg.SetAngle(90);
    dlg.accept();
    // At 90 degrees the bitmap's width and height swap their order compared with the flat case.
    EXPECT_GT(dlg.TextBitmap().height(), dlg.TextBitmap().width());
    // No text, no bitmap.
    dlg.SetText(QString());
    dlg.accept();
    // An empty text leaves a null image rather than an empty bitmap.
    EXPECT_TRUE(dlg.TextBitmap().isNull());
    // The font dialog's choice reaches the preview.
    QFont big = dlg.PreviewFont();
    big.setPixelSize(40);
    // The queued font is what the font dialog answers when btFontSet is clicked, and PreviewFont
    // then reports its 40-pixel size.
    prompts.push(big);
    dlg.SetText(QStringLiteral("A"));
    dlg.SetAngle(0);
    dlg.findChild<QPushButton*>(QStringLiteral("btFontSet"))->click();
    EXPECT_EQ(dlg.PreviewFont().pixelSize(), 40);
}

TEST(RegionDialogs, EnterInTheTextDialogRefreshesAndOpensNothing)
{
    ScriptedPrompts prompts;
    TFontSet dlg(false, prompts);
    dlg.show();
    auto* angle = dlg.findChild<QSpinBox*>(QStringLiteral("CaptionAngleEdit"));
    auto* text = dlg.findChild<QLineEdit*>(QStringLiteral("CaptionTextEdit"));
    angle->setFocus();
    angle->selectAll();
    // selectAll first, so the typed keys replace the spin box value instead of adding to it.
    QTest::keyClicks(angle, QStringLiteral("90"));
    QTest::keyClick(angle, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Return);
    // Neither the font dialog nor a close: the dialog stays with the new angle.
    EXPECT_TRUE(prompts.calls.empty());
    EXPECT_TRUE(dlg.isVisible());
    // The angle is already taken from the spin box, without an accept.
    EXPECT_EQ(dlg.Angle(), 90);
    // The shown dialog is closed before it goes out of scope.
    dlg.reject();
}

TEST(RegionDialogs, TextDialogSaysWhetherTheTextFitsThePattern)
{
    // A fresh dialog and prompt script are made for each language, so nothing carries over between
    // the two passes.
    for (bool english : {false, true}) {
        ScriptedPrompts prompts;
        TFontSet dlg(english, prompts);
        QLabel* fit = dlg.FitLabel();
        ASSERT_NE(fit, nullptr);
        EXPECT_TRUE(fit->text().isEmpty());   // no pattern given yet
        // The default text is far wider than a 40 x 30 pattern: said before OK, in red.
        dlg.SetPatternSize(40, 30);
        // The label names the pattern size in each language's own form: "40 x 30" in English,
        // "40×30" in Chinese.
        const QString tooLarge = fit->text();
        EXPECT_TRUE(tooLarge.contains(english ? QStringLiteral("too large") : QStringLiteral("太大"))) << tooLarge.toStdString();
        EXPECT_TRUE(tooLarge.contains(english ? QStringLiteral("40 x 30") : QStringLiteral("40×30")));
        EXPECT_TRUE(fit->styleSheet().contains(QStringLiteral("red")));
        // A short text fits.
        dlg.SetText(QStringLiteral("1"));
        // SetText refreshes the label at once. A fitting text starts with the word for text, and
        // the red style is removed.
        EXPECT_TRUE(fit->text().startsWith(english ? QStringLiteral("Text ") : QStringLiteral("文字 "))) << fit->text().toStdString();
        EXPECT_FALSE(fit->styleSheet().contains(QStringLiteral("red")));
    }
}
