#pragma once

#include <QString>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/framework/edubase/base/function.h"

class QWidget;

namespace Zuz::UIUtil {

using MsgBoxCallback = CZuzFunction<void(CZuzMsgBoxWidget::ZuzMsgBoxID)>;
inline constexpr unsigned kMsgBoxCountDownMs = 30 * 60 * 1000;

// `unique` refuses the box while one like it is open. The button texts serve ZuzMsgBox_MB_USERDEFINE.
void ShowMsgBoxAsync(QWidget* parent, const QString& text, const QString& title = {},
                     int flags = CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, MsgBoxCallback callback = {}, bool unique = true,
                     const QString& button1 = {}, const QString& button2 = {}, const QString& button3 = {},
                     int flatButton = 0, unsigned countDownMs = kMsgBoxCountDownMs, bool countDownFirst = false);
// Runs a nested event loop, in which anything may be destroyed.
CZuzMsgBoxWidget::ZuzMsgBoxID ShowMsgBoxDoModel_UnSafe(QWidget* parent, const QString& text, const QString& title,
                                                       int flags, bool unique = true, const QString& button1 = {},
                                                       const QString& button2 = {}, const QString& button3 = {},
                                                       int flatButton = 0, unsigned countDownMs = kMsgBoxCountDownMs);

void CloseAllMessageBox();
void CloseAllModalWindow();

}  // namespace Zuz::UIUtil
