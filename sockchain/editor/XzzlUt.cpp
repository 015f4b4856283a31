/*
 * Offers the three needle-selection modes of a step as radio items, index 0 selection data, 1
 * pattern, 2 all back, and preselects `selection`. The group title and item texts follow the
 * language chosen at construction.
 */
#include "XzzlUt.h"

TfrmXzzl::TfrmXzzl(QWidget* parent, bool english, int selection)
    : TRadioChoiceDialog(parent, english, QStringLiteral("TfrmXzzl"), QStringLiteral("选针"), QStringLiteral("Jac"),
                         QStringLiteral("rxzzl"), english ? QStringLiteral("JAC") : QStringLiteral("选针"),
                         english ? QStringList{QStringLiteral("JAC"), QStringLiteral("Pattern"), QStringLiteral("All Back")}
                                 : QStringList{QStringLiteral("选针资料"), QStringLiteral("有花型"), QStringLiteral("全退")},
                         selection)
{
}
