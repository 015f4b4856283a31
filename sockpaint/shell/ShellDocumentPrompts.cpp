/*
 * Shows the document flows' two dialogs. One is a modal form for the 256-colour conversion, built
 * here. The other is the TFrmxjcolor two-colour dialog, whose answer is turned into
 * DocumentPrompts' own result types. Both run modally over m_parent and answer "nothing chosen"
 * when cancelled.
 */
#include "ShellDocumentPrompts.h"

#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/knitting/widgets/untLayerDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// Returns nullopt on cancel. Otherwise it returns the two spin values, which the boxes keep inside
// their ranges.
std::optional<DocumentPrompts::ConversionParams> TShellDocumentPrompts::askConversion(const ConversionParams& preset,
                                                                                     bool english)
{
    QDialog dlg(m_parent);
    dlg.setObjectName(QStringLiteral("frmPixelFormat"));
    dlg.setWindowTitle(PaintText(PaintMsg::ConversionCaption, english));
    auto* lay = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    auto* bits = new QSpinBox(&dlg);
    bits->setObjectName(QStringLiteral("edtBits"));
    bits->setRange(4, 8);
    // The preset is clamped into the box's range first, so a stored 3 bits shows as 4 and 300
    // colours show as 256.
    bits->setValue(std::clamp(preset.ColorBits, 4, 8));
    auto* count = new QSpinBox(&dlg);
    count->setObjectName(QStringLiteral("edtColors"));
    count->setRange(1, 256);
    count->setValue(std::clamp(preset.ColorCount, 1, 256));
    form->addRow(PaintText(PaintMsg::ConversionColorBits, english), bits);
    form->addRow(PaintText(PaintMsg::ConversionColorCount, english), count);
    lay->addLayout(form);
    // Each hint is a red, wrapping label added below the form in call order, ahead of the buttons.
    auto hint = [&dlg, lay](const QString& text) {
        auto* l = new QLabel(text, &dlg);
        l->setStyleSheet(QStringLiteral("color: red"));
        l->setWordWrap(true);
        lay->addWidget(l);
    };
    hint(english ? QStringLiteral("The larger the bit depth, the more exact the colours; 6 is recommended.")
                 : QStringLiteral("提示：图像位深数值越大颜色越精确,推荐值6"));
    hint(english ? QStringLiteral("Set more colours than you expect, so the picture is not distorted too much.")
                 : QStringLiteral("颜色数设置需大于期望值, 以为免失真过重 "));
    auto* box = new QDialogButtonBox(&dlg);
    box->addButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(box);
    // The spin boxes belong to dlg, so their values are read here, before dlg goes out of scope at
    // the end of the function.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    ConversionParams out;
    out.ColorBits = bits->value();
    out.ColorCount = count->value();
    return out;
}

// Returns a default-constructed choice when the dialog is cancelled.
DocumentPrompts::TwoColorChoice TShellDocumentPrompts::chooseTwoColor(int first, int second, int index1F, bool english)
{
    TwoColorChoice out;
    // Without a palette callback the raw numbers become grey levels; for example, first = 128
    // gives qRgb(128, 128, 128).
    const QRgb a = PaletteColor ? PaletteColor(first) : qRgb(first, first, first);
    const QRgb b = PaletteColor ? PaletteColor(second) : qRgb(second, second, second);
    // The feeder shades before "1F": 18 on 7F, 15 on 6F.
    TFrmxjcolor dlg(english, index1F, index1F, a, b, m_parent);
    if (dlg.exec() != QDialog::Accepted)
        return out;
    switch (dlg.ChosenTarget()) {
    case TFrmxjcolor::Elastic: out.kind = TwoColorChoice::Elastic; break;
    case TFrmxjcolor::Overlap: out.kind = TwoColorChoice::Overlap; break;
    case TFrmxjcolor::Terry: out.kind = TwoColorChoice::Terry; break;
    // Any other target means two colours: the indexes the dialog chose for 1F and 1C are returned,
    // and MarkColor is left as it was.
    default:
        out.kind = TwoColorChoice::Colors;
        out.IndexFor1F = dlg.IndexForFirst();
        out.IndexFor1C = dlg.IndexForSecond();
        return out;
    }
    // Elastic, overlap and terry mark with one of the two colours: marking colour 0 picks first,
    // and any other value picks second.
    out.MarkColor = dlg.MarkingColour() == 0 ? first : second;
    return out;
}
