#pragma once
class QBoxLayout;
class QDialog;

// The "确定"/"取消" row of the knitting dialogs (buttons `btnok`, `btncancel`),
// added at the end of `layout`; OK is the default button.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, bool english);
