#include "ZxUt.h"

// Offers the three step rotations as radio items, index 0 forward, 1 upper picker, 2 down picker,
// and preselects `rotation`, falling back to the first item when it is out of range.
TFrmzx::TFrmzx(QWidget* parent, bool english, int rotation)
    : TRadioChoiceDialog(parent, english, QStringLiteral("TFrmzx"), QStringLiteral("转向选择"),
                         QStringLiteral("Turn Direction"), QStringLiteral("rzx"),
                         english ? QStringLiteral("DIR") : QStringLiteral("转向"),
                         english ? QStringList{QStringLiteral("Forward"), QStringLiteral("Upper picker"),
                                               QStringLiteral("Down Picker")}
                                 : QStringList{QStringLiteral("正转"), QStringLiteral("挑针"), QStringLiteral("掀针")},
                         rotation)
{
}
