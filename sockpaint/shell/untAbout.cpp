/*
 * Builds the about dialog in its constructor: a bold product name spanning both grid columns, a
 * version label and number on the second row, and a right-aligned OK button that accepts the
 * dialog. Each widget gets an object name. In English mode with a profile given, the "Aboutform"
 * section is applied before the size is fixed.
 */
#include "untAbout.h"

#include "common/ProfileFile.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/document/PaintMessages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TAboutBox::TAboutBox(bool english, const ProfileFile* translations, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(PaintText(PaintMsg::AboutCaption, english));

    // The product name always comes from the non-English message, so in English mode only the
    // translation step can change it.
    auto* name = new QLabel(PaintText(PaintMsg::EditorTitle, false), this);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);
    auto* versionLabel = new QLabel(QStringLiteral("版本号："), this);
    versionLabel->setObjectName(QStringLiteral("Version"));
    auto* version = new QLabel(QString::fromLatin1(VersionText), this);
    version->setObjectName(QStringLiteral("VersionNumber"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setVerticalSpacing(12);
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(versionLabel, 1, 0);
    grid->addWidget(version, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Both tests are needed: a null profile is never dereferenced, and Chinese mode keeps the
    // built-in texts.
    if (english && translations)
        ObjectTranslate::applyPaintForm(this, *translations, QStringLiteral("Aboutform"), true);
    // Sized for the texts it shows: the English product name is the longer one.
    setFixedSize(sizeHint().expandedTo(QSize(320, 150)));
}
