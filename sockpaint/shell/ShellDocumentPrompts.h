#pragma once
// The document flows' dialogs in the editor's own forms.
#include "sockpaint/document/DocumentPrompts.h"

class QWidget;

class TShellDocumentPrompts : public DocumentPrompts {
public:
    TShellDocumentPrompts(Prompts& inner, QWidget* parent) : DocumentPrompts(inner), m_parent(parent) {}
    // "转换成256色图像-参数设置": bit depth and colour count.
    std::optional<ConversionParams> askConversion(const ConversionParams& preset, bool english) override;

private:
    QWidget* m_parent;
};
