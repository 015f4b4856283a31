#pragma once
// The questions and dialogs the document flows need in the middle of their
// work. Plain questions and notices go to the wrapped Prompts; the three
// dialogs of other subsystems (two-colour choice, conversion parameters,
// colour configuration) are virtual here. Their default forms use the
// Prompts primitives (chooseOption / askInteger), so ScriptedPrompts can
// answer them in tests and in socktool; the editor overrides them with its
// real dialogs.
#include "common/Prompts.h"

#include <functional>
#include <optional>

class QImage;

class DocumentPrompts : public Prompts {
public:
    explicit DocumentPrompts(Prompts& inner) : m_inner(inner) {}

    // What the two-colour dialog ("两色图选择") returns.
    struct TwoColorChoice {
        enum Kind { Cancel, Elastic, Overlap, Terry, Colors } kind = Cancel;
        int IndexFor1F = 18;   // colour code for the top-left pixel's colour (Colors only)
        int IndexFor1C = 0;    // colour code for the other colour (Colors only)
        // Elastic/Overlap/Terry: the picture value that marks the layer; -1 = the second.
        int MarkColor = -1;
    };
    // first = value of the top-left pixel, second = the other value.
    // Default: chooseOption over "Elastic/Overlap/Terry/Colors" (0..3, -1 = Cancel),
    // for Colors then askInteger for the "1F" box and the "1C" box.
    virtual TwoColorChoice chooseTwoColor(int first, int second, int index1F, bool english);

    struct ConversionParams {
        int ColorBits = 6;
        int ColorCount = 10;
    };
    // The conversion dialog, preset with `preset`; nullopt = Cancel.
    // Default: askInteger for the colour count (1..256), bits kept.
    virtual std::optional<ConversionParams> askConversion(const ConversionParams& preset, bool english);

    // Opens the colour configuration dialog (illegal colours after an import
    // or a refused save): runs ColorConfigurationHook when one is set.
    virtual void openColorConfiguration()
    {
        if (ColorConfigurationHook)
            ColorConfigurationHook();
    }
    std::function<void()> ColorConfigurationHook;

    // Offered right after a picture is read, before the pattern exists (the
    // automatic yarn mapping): Mapped = the hook replaced the picture by yarn
    // indices (Format_Indexed8, its colour table the yarns' colours), which
    // become the pattern as they are; Skip = the usual import; Cancel = none.
    enum class AutoMapAnswer { Skip, Mapped, Cancel };
    std::function<AutoMapAnswer(QImage& picture)> AutoMapHook;

    // Prompts, forwarded to the wrapped object.
    Answer ask(const QString& caption, const QString& text, Buttons buttons, Icon icon = Icon::Question) override
    { return m_inner.ask(caption, text, buttons, icon); }
    void message(const QString& caption, const QString& text, Icon icon = Icon::Information) override
    { m_inner.message(caption, text, icon); }
    QString openFileName(const QString& caption, const QString& filter, const QString& startDir,
                         QString* selectedFilter = nullptr) override
    { return m_inner.openFileName(caption, filter, startDir, selectedFilter); }
    QString saveFileName(const QString& caption, const QString& filter, const QString& startPath,
                         QString* selectedFilter = nullptr) override
    { return m_inner.saveFileName(caption, filter, startPath, selectedFilter); }
    QString folderName(const QString& caption, const QString& startDir) override
    { return m_inner.folderName(caption, startDir); }
    std::optional<QColor> chooseColor(const QColor& initial, const QString& caption = QString()) override
    { return m_inner.chooseColor(initial, caption); }
    std::optional<QFont> chooseFont(const QFont& initial, const QString& caption = QString()) override
    { return m_inner.chooseFont(initial, caption); }
    int chooseOption(const QString& caption, const QString& text, const QStringList& options, int current) override
    { return m_inner.chooseOption(caption, text, options, current); }
    std::optional<int> askInteger(const QString& caption, const QString& label, int value, int min, int max) override
    { return m_inner.askInteger(caption, label, value, min, max); }
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& value) override
    { return m_inner.askText(caption, label, value); }

    Prompts& inner() { return m_inner; }

private:
    Prompts& m_inner;
};
