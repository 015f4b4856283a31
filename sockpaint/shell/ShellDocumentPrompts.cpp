#include "ShellDocumentPrompts.h"

#include "sockpaint/document/PaintMessages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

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
    bits->setValue(std::clamp(preset.ColorBits, 4, 8));
    auto* count = new QSpinBox(&dlg);
    count->setObjectName(QStringLiteral("edtColors"));
    count->setRange(1, 256);
    count->setValue(std::clamp(preset.ColorCount, 1, 256));
    form->addRow(PaintText(PaintMsg::ConversionColorBits, english), bits);
    form->addRow(PaintText(PaintMsg::ConversionColorCount, english), count);
    lay->addLayout(form);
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
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    ConversionParams out;
    out.ColorBits = bits->value();
    out.ColorCount = count->value();
    return out;
}
