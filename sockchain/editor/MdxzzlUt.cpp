/*
 * Terry-knife selection dialog: a four-option radio choice whose starting index is selection. All
 * of its behaviour comes from TRadioChoiceDialog, and this class only supplies the titles, group
 * caption and item texts in the chosen language.
 */
#include "MdxzzlUt.h"

Tfrmmdxzzl::Tfrmmdxzzl(QWidget* parent, bool english, int selection)
    : TRadioChoiceDialog(parent, english, QStringLiteral("Tfrmmdxzzl"), QStringLiteral("毛刀选针"), QStringLiteral("Jac"),
                         QStringLiteral("rxzzl"), english ? QStringLiteral("JAC") : QStringLiteral("选针状态"),
                         english ? QStringList{QStringLiteral("JAC"), QStringLiteral("Pattern"), QStringLiteral("All Back"),
                                               QStringLiteral("All IN")}
                                 : QStringList{QStringLiteral("选针资料"), QStringLiteral("有花型"), QStringLiteral("全退"),
                                               QStringLiteral("全进")},
                         selection)
{
}
