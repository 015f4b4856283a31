#pragma once
// The document flows' dialogs in the editor's own forms.
#include "sockpaint/document/DocumentPrompts.h"

#include <QRgb>

#include <functional>

class QWidget;

class TShellDocumentPrompts : public DocumentPrompts {
public:
    TShellDocumentPrompts(Prompts& inner, QWidget* parent) : DocumentPrompts(inner), m_parent(parent) {}
    // "转换成256色图像-参数设置": bit depth and colour count.
    std::optional<ConversionParams> askConversion(const ConversionParams& preset, bool english) override;
    // "两色图选择" (TFrmxjcolor).
    TwoColorChoice chooseTwoColor(int first, int second, int index1F, bool english) override;
    // The colour of a palette index, for the two-colour dialog's buttons.
    std::function<QRgb(int)> PaletteColor;

private:
    QWidget* m_parent;
};
