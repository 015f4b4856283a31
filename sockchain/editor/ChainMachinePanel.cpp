/*
 * Builds the machine diagram column. A fixed 340 x 330 frame holds absolutely placed shapes: the
 * cylinder, nine numbered main feeders around it, three more feeders on the left with labels,
 * seven yarn feeders across the top, and four pickers along the bottom with direction labels.
 * Below the frame come nine feeder set editors with previews, 20 set buttons and the sets button.
 * Pointers go into public arrays whose index order the header documents; colouring and wiring are
 * left to the window.
 */
#include "ChainMachinePanel.h"

#include "EditorTexts.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"

#include "common/widgets/ColorButton.h"
#include "sockchain/chain/ChainMessages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Feeder reference editors in the order of FeederJacWords::Feeder.
struct FeederDef {
    const char* name;
    const char* caption;
};
// This order is the index order of feederEdits and previews; note that 6C uses edt6c1 and PH uses
// edt6c.
const FeederDef kFeeders[9] = {{"edt1c", "1C："}, {"edt2c", "2C："}, {"edt3c", "3C："},
                               {"edt4c", "4C："}, {"edt5c", "5C："}, {"edt6c1", "6C："},
                               {"edt7c", "7C："}, {"edt1f", "1F："}, {"edt6c", "PH："}};
}

TChainMachinePanel::TChainMachinePanel(const ChainPanelParts& parts, const ChainMessages& msg, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlDiagram"));
    setFixedWidth(350);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    auto* d = new QFrame(this);
    d->setObjectName(QStringLiteral("pnlMachine"));
    d->setFrameShape(QFrame::StyledPanel);
    d->setFixedSize(340, 330);
    // The cylinder with the main feeders around it.
    Shap = new TShape(QStringLiteral("Shap"), TShape::Kind::Ellipse, d);
    // Shapes in the frame use fixed geometry rather than a layout, so their positions depend on
    // the frame's fixed size.
    Shap->setGeometry(110, 95, 120, 120);
    Shap->setBrush(QColor(220, 220, 220));
    // The nine feeders ring the cylinder, their indices running clockwise from the top.
    const QPoint mainAt[9] = {{150, 60}, {205, 75}, {240, 115}, {250, 165}, {235, 215},
                              {195, 245}, {145, 255}, {95, 240}, {65, 200}};
    for (int i = 0; i < 9; ++i) {
        auto* s = new TShape(QStringLiteral("Shape%1").arg(i + 1), TShape::Kind::Rectangle, d);
        s->setGeometry(QRect(mainAt[i], QSize(32, 18)));
        s->setCaption(QString::number(i + 1));
        mainShapes[size_t(i)] = s;
    }
    const bool en = msg.englishUi();
    // Butterfly door and the two elastic feeders on the left, each under its
    // label (the first keeps its numbered name: translation files know it).
    const struct { const char* name; const char* caption; const char* label; const char* labelEn; const char* labelName; int y; } extraMain[3] = {
        {"sph4", "MD", "蝴蝶门：", "MD:", "", 102}, {"Shape10", "Ela", "橡筋", "Ela", "lblEla", 142},
        {"sph3", "Ela2", "橡筋2：", "Ela2:", "lblEla2", 182}};
    for (int i = 0; i < 3; ++i) {
        // The first entry has an empty label name, so it takes the next cxLabelN number.
        auto* l = parts.label(en ? QString::fromUtf8(extraMain[i].labelEn) : QString::fromUtf8(extraMain[i].label),
                              QString::fromLatin1(extraMain[i].labelName));
        // parts.label returns a label with no parent, so it is put in the frame here.
        l->setParent(d);
        l->setGeometry(4, extraMain[i].y, 60, 16);
        auto* s = new TShape(QString::fromLatin1(extraMain[i].name), TShape::Kind::Rectangle, d);
        // Each shape sits 18 px below the top of its label; for example, the label at y 102 has
        // its shape at y 120.
        s->setGeometry(20, extraMain[i].y + 18, 40, 18);
        s->setCaption(QString::fromLatin1(extraMain[i].caption));
        // These three take mainShapes slots 9..11, after the nine numbered feeders.
        mainShapes[size_t(9 + i)] = s;
    }
    // Yarn feeders across the top.
    for (int i = 0; i < 7; ++i) {
        auto* s = new TShape(QStringLiteral("s%1c").arg(i + 1), TShape::Kind::Ellipse, d);
        // The pitch is 38 px, so the seventh feeder (i = 6) starts at x 268.
        s->setGeometry(40 + 38 * i, 10, 26, 26);
        s->setCaption(QString::number(i + 1));
        yarnShapes[size_t(i)] = s;
    }
    // The pickers along the bottom with their direction labels.
    const struct { const char* name; const char* caption; const char* dir; } pickers[4] = {
        {"sph1", "DP(R)", "sp1fx"}, {"sph2", "DP(L)", "sp2fx"}, {"spph3", "PP(R)", "sp3fx"}, {"spph4", "PP(L)", "sp4fx"}};
    const QString colon = EditorTextOf(EditorText::LabelColon, en);
    for (int i = 0; i < 4; ++i) {
        auto* s = new TShape(QString::fromLatin1(pickers[i].name), TShape::Kind::Rectangle, d);
        // The pitch is 82 px, so the fourth picker starts at x 256, and its direction label sits
        // below it at y 304.
        s->setGeometry(10 + 82 * i, 282, 56, 18);
        s->setCaption(QString::fromLatin1(pickers[i].caption) + colon);
        // The pickers take yarnShapes slots 7..10, after the seven yarn feeders.
        yarnShapes[size_t(7 + i)] = s;
        // Every direction label starts with the reverse-direction text.
        auto* dir = new QLabel(msg.text(ChainText::DirectionReverse), d);
        dir->setObjectName(QString::fromLatin1(pickers[i].dir));
        dir->setGeometry(10 + 82 * i, 304, 70, 16);
        dirLabels[size_t(i)] = dir;
    }
    v->addWidget(d);

    auto* refs = new QGroupBox(QStringLiteral("选针"), this);
    refs->setObjectName(QStringLiteral("gbJac"));
    auto* rg = new QGridLayout(refs);
    rg->setVerticalSpacing(2);
    for (int i = 0; i < 9; ++i) {
        // Each editor has the range 0..20 and starts at 20.
        feederEdits[size_t(i)] = ChainPanelParts::spin(QString::fromLatin1(kFeeders[i].name), 0, 20, 20);
        feederEdits[size_t(i)]->setMinimumWidth(50);
        // Each preview is named after its editor; for example "imgedt1c".
        previews[size_t(i)] = new TSetPreview(QStringLiteral("img%1").arg(QString::fromLatin1(kFeeders[i].name)), refs);
        rg->addWidget(parts.label(QString::fromUtf8(kFeeders[i].caption)), i, 0);
        rg->addWidget(feederEdits[size_t(i)], i, 1);
        rg->addWidget(previews[size_t(i)], i, 2);
    }
    v->addWidget(refs);

    auto* sets = new QGridLayout;
    sets->setSpacing(2);
    for (int i = 0; i < 20; ++i) {
        auto* b = new TColorButton(QString::number(i + 1), this);
        b->setObjectName(QStringLiteral("xzButton%1").arg(i + 1));
        b->setFixedSize(24, 22);
        b->setHoverHighlight(true);
        setButtons[size_t(i)] = b;
        // Two rows of ten buttons; for example button 15 lands on row 1, column 4.
        sets->addWidget(b, i / 10, i % 10);
    }
    v->addLayout(sets);
    setsButton = new TColorButton(QStringLiteral("选针资料"), this);
    // The object name is kept as given, for the translation file and the tests.
    setsButton->setObjectName(QStringLiteral("ColorButton7"));
    setsButton->setHoverHighlight(true);
    setsButton->setMinimumHeight(26);
    v->addWidget(setsButton);
    v->addStretch(1);
}
