#pragma once

#include <QPointer>
#include <QString>
#include <utility>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/framework/edubase/base/function.h"

// `flags` combines a button set and an icon. A title under five characters is dropped, and "%TIMEOUT%" in the text
// stands for the seconds left. `unique` refuses the box, which then answers OK, while one like it is open. The button
// texts serve ZuzMsgBox_MB_USERDEFINE; `flatButton` counts from 1. A box that closes without a button calls nobody.
namespace Zuz::UIUtil {

using MsgBoxCallback = CZuzFunction<void(CZuzMsgBoxWidget::ZuzMsgBoxID)>;
using MsgBoxCheckCallback = CZuzFunction<void(CZuzMsgBoxWidget::ZuzMsgBoxID, bool checked)>;
using MsgBoxLinkCallback = CZuzFunction<void(const QString& link)>;
inline constexpr unsigned kMsgBoxCountDownMs = 30 * 60 * 1000;

// These three show the box in the next turn of the event loop. It deletes itself.
QPointer<CZuzMsgBoxWidget> ShowMsgBoxAsync(QWidget* parent, const QString& text, const QString& title = {},
                                           int flags = CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, MsgBoxCallback callback = {},
                                           bool unique = true, const QString& button1 = {}, const QString& button2 = {},
                                           const QString& button3 = {}, int flatButton = 0,
                                           unsigned countDownMs = kMsgBoxCountDownMs, bool countDownFirst = false);
QPointer<CZuzMsgBoxWidget> ShowMsgBoxWithLinkAsync(QWidget* parent, const QString& text, const QString& title,
                                                   int flags, MsgBoxCallback callback, MsgBoxLinkCallback linkCallback,
                                                   bool unique = true, const QString& button1 = {},
                                                   const QString& button2 = {}, const QString& button3 = {},
                                                   int flatButton = 0, unsigned countDownMs = kMsgBoxCountDownMs);
QPointer<CZuzMsgBoxWidget> ShowMsgBoxWithCheckBoxAsync(QWidget* parent, const QString& text, const QString& title,
                                                       int flags, MsgBoxCheckCallback callback, bool unique,
                                                       const QString& button1, const QString& button2,
                                                       const QString& button3, int flatButton,
                                                       const QString& checkBoxText,
                                                       unsigned countDownMs = kMsgBoxCountDownMs);

// These two run a nested event loop, in which anything may be destroyed.
CZuzMsgBoxWidget::ZuzMsgBoxID ShowMsgBoxDoModel_UnSafe(QWidget* parent, const QString& text, const QString& title,
                                                       int flags, bool unique = true, const QString& button1 = {},
                                                       const QString& button2 = {}, const QString& button3 = {},
                                                       int flatButton = 0, unsigned countDownMs = kMsgBoxCountDownMs);
// Returns the text and whether the user accepted it.
std::pair<QString, bool> ShowTextInputDialog(QWidget* parent, const QString& title, const QString& label,
                                             const QString& defaultText, const QSize& size);

void CloseAllMessageBox();
void CloseAllModalWindow();
void CloseAllModalWindowOfParentWidget(QWidget* parent);

}  // namespace Zuz::UIUtil
