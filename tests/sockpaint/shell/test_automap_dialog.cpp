// The "自动配色" dialog: its choices map again at once, and what it returns
// is what it showed.
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/shell/AutoMapDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

// Declared here and defined elsewhere in the test program; every test calls it before it builds a
// widget.
void EnsureApplication();

namespace {

// Builds the dialog's input. The yarn colours come from the lambda: index 18 is white and every
// other index takes PatternDocument's default feeder colour. The table is 256 black entries.
// Feeders is 7, which the first test reads back as the yarn box's starting value. Nineteen shade
// names, shade0 to shade18, are added. Importing alone decides whether a Skip button is offered.
AutoMapRequest Request(const QImage& picture, bool importing)
{
    AutoMapRequest r;
    r.Picture = picture;
    r.Yarns = automap::MachineYarns(18, [](int i) { return i == 18 ? qRgb(255, 255, 255) : PatternDocument::DefaultFeederColor(i); });
    r.Table = QVector<QRgb>(256, qRgb(0, 0, 0));
    r.Feeders = 7;
    r.English = true;
    r.Importing = importing;
    for (int i = 0; i <= 18; ++i)
        r.ShadeNames << QStringLiteral("shade%1").arg(i);
    return r;
}

QImage Logo()
{
    // A 60 x 40 white picture with an antialiased blue disc of radius 14.5 centred at (30, 20), so
    // the disc's edge adds blended colours to the two pure ones.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 255));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(30, 20), 14.5, 14.5);
    // (3, 3) lies about 32 pixels from the centre, some 17 beyond the disc's edge, so all of its
    // neighbours are white.
    img.setPixel(3, 3, qRgb(0, 0, 255));   // a speck of the disc colour for the clean-up
    return img;
}

}   // namespace

TEST(AutoMapDialog, ChoicesMapAgainAndAreReturned)
{
    EnsureApplication();
    TAutoMapDialog dlg(Request(Logo(), true));
    EXPECT_EQ(dlg.YarnBox()->value(), 7);
    // The table has one row per colour the mapping found, so the two counts must agree before any
    // choice is made.
    EXPECT_EQ(dlg.ColourTable()->rowCount(), int(dlg.Current().Colours.size()));
    EXPECT_TRUE(dlg.Summary()->text().contains(QStringLiteral("the row check passes")));

    // Changing the spin box maps again at once, without any button: the table drops to two rows
    // and at most two yarns are used.
    dlg.YarnBox()->setValue(2);
    EXPECT_EQ(dlg.ColourTable()->rowCount(), 2);
    EXPECT_LE(dlg.Current().YarnsUsed, 2);

    // Lock colour 0 (the ground) to shade 9: item 10 (after "Auto").
    auto* lock = qobject_cast<QComboBox*>(dlg.ColourTable()->cellWidget(0, 1));
    ASSERT_NE(lock, nullptr);
    lock->setCurrentIndex(10);
    EXPECT_EQ(dlg.Current().ColourYarn.at(0), 9);
    const automap::Options o = dlg.Options();
    ASSERT_EQ(o.Locks.size(), 1u);
    EXPECT_EQ(o.Locks[0].Colour, 0);
    EXPECT_EQ(o.Locks[0].Shade, 9);
    // Pixel (0, 0) is white ground, colour 0, so once colour 0 is locked its stitch reads shade 9.
    EXPECT_EQ(dlg.Current().Stitches.pixelIndex(0, 0), 9);

    EXPECT_EQ(dlg.Current().Cleaned, 0);
    dlg.CleanBox()->setChecked(true);
    EXPECT_TRUE(dlg.Options().CleanUp);
    EXPECT_GE(dlg.Current().Cleaned, 1);   // the speck at least
    // With clean-up on, the lone speck at (3, 3) takes shade 9 like the white ground around it.
    EXPECT_EQ(dlg.Current().Stitches.pixelIndex(3, 3), 9);
    dlg.DitherBox()->setCurrentIndex(2);
    EXPECT_EQ(dlg.Options().DitherMode, automap::Dither::Diffusion);

    // Skip is offered in the import only, and says so.
    auto* skip = dlg.findChild<QPushButton*>(QStringLiteral("btnSkip"));
    ASSERT_NE(skip, nullptr);
    skip->click();
    EXPECT_EQ(dlg.Outcome(), AutoMapChoice::Skip);
    // Built with Importing false, the dialog has no btnSkip at all, and pressing btnApply makes
    // Apply the outcome.
    TAutoMapDialog command(Request(Logo(), false));
    EXPECT_EQ(command.findChild<QPushButton*>(QStringLiteral("btnSkip")), nullptr);
    command.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    EXPECT_EQ(command.Outcome(), AutoMapChoice::Apply);
}

TEST(AutoMapDialog, NamesTheRowsTheRowCheckWouldRefuse)
{
    EnsureApplication();
    // Stripes 4 pixels wide alternate between two blues across the 60 columns, so each of the 4
    // rows holds 15 stripes.
    QImage stripes(60, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 60; ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? qRgb(0, 0, 235) : qRgb(10, 10, 150));
    TAutoMapDialog dlg(Request(stripes, false));
    dlg.YarnBox()->setValue(2);
    qobject_cast<QComboBox*>(dlg.ColourTable()->cellWidget(0, 1))->setCurrentIndex(7);   // shade 6
    qobject_cast<QComboBox*>(dlg.ColourTable()->cellWidget(1, 1))->setCurrentIndex(8);   // shade 7
    // With two yarns and the two colours locked to shades 6 and 7, every row 0 to 3 is reported
    // refused. The same rows are named in the summary, which also mentions the clean-up.
    EXPECT_EQ(dlg.Current().RefusedRows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(dlg.Summary()->text().contains(QStringLiteral("would refuse rows 0 1 2 3")));
    EXPECT_TRUE(dlg.Summary()->text().contains(QStringLiteral("clean-up")));
}
