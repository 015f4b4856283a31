/*
 * Default forms of the two-colour and conversion dialogs, built only from chooseOption and
 * askInteger, which this class forwards to the wrapped Prompts, so anything answering those two
 * calls answers these dialogs too.
 */
#include "DocumentPrompts.h"

#include "PaintMessages.h"

DocumentPrompts::TwoColorChoice DocumentPrompts::chooseTwoColor(int first, int second, int index1F, bool english)
{
    // Starts as Cancel, so each early return and any unknown pick yields Cancel; MarkColor is
    // never set here and stays -1, the second value.
    TwoColorChoice out;
    const QStringList options = english
        ? QStringList{QStringLiteral("Elastic"), QStringLiteral("Overlap"), QStringLiteral("Terry"), QStringLiteral("Colors")}
        : QStringList{QStringLiteral("橡筋"), QStringLiteral("重色"), QStringLiteral("拉毛"), QStringLiteral("添纱")};
    const QString caption = PaintText(PaintMsg::TwoColorCaption, english);
    const QString text = QStringLiteral("%1 / %2").arg(first).arg(second);
    // The pick is a position in `options`, so both language lists must keep the order the cases
    // below expect.
    const int pick = chooseOption(caption, text, options, 0);
    switch (pick) {
    case 0: out.kind = TwoColorChoice::Elastic; break;
    case 1: out.kind = TwoColorChoice::Overlap; break;
    case 2: out.kind = TwoColorChoice::Terry; break;
    case 3: {
        // Kind becomes Colors only after both boxes are answered; cancelling either leaves Cancel.
        const auto f = askInteger(caption, QStringLiteral("1F"), index1F, 0, 31);
        if (!f)
            return out;
        const auto c = askInteger(caption, QStringLiteral("1C"), 0, 0, 31);
        if (!c)
            return out;
        out.kind = TwoColorChoice::Colors;
        out.IndexFor1F = *f;
        out.IndexFor1C = *c;
        break;
    }
    default: break;
    }
    return out;
}

std::optional<DocumentPrompts::ConversionParams> DocumentPrompts::askConversion(const ConversionParams& preset, bool english)
{
    const auto n = askInteger(PaintText(PaintMsg::ConversionCaption, english),
                              PaintText(PaintMsg::ConversionColorCount, english), preset.ColorCount, 1, 256);
    if (!n)
        return std::nullopt;
    // Copying the preset keeps ColorBits, which no box asks for.
    ConversionParams out = preset;
    out.ColorCount = *n;
    return out;
}
