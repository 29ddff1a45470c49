#pragma once

// Toasts, tips and message boxes for code that links only the base framework. Requests are forwarded on the calling
// thread to the implementation that the shared business library binds at start-up.

#include <QString>
#include <functional>

#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;

namespace BaseLib::UIUtil {

enum BaseUIType : int {
  BaseUIType_Toast = 0,
  BaseUIType_ShowYellowTips = 1,
  BaseUIType_MsgBoxAsync = 2,
  BaseUIType_CloseYellowTips = 3,
};

using MsgBoxCallback = CZuzFunction<void(bool, bool)>;
using BaseUIImpl = std::function<void(BaseUIType kind, QObject* parent, CCoreControllerBase* controller,
                                      const QString& text, const QString& title, const QString& firstButton,
                                      const QString& secondButton, MsgBoxCallback callback, unsigned value)>;

// An empty function unbinds.
void BindBaseUIImpl(BaseUIImpl implementation);

void BaseShowToast(const QString& text);
void BaseShowYellowTips(CCoreControllerBase* controller, QObject* parent, const QString& text, int value);
void BaseCloseYellowTips(CCoreControllerBase* controller);
void BaseShowMsgBoxAsync(QObject* parent, const QString& text, const QString& title, const QString& firstButton,
                         const QString& secondButton, const MsgBoxCallback& callback, unsigned value);

}  // namespace BaseLib::UIUtil
