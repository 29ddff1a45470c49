#include "lite/framework/edubase/util/ui_service.h"

namespace BaseLib::UIUtil {
namespace {

BaseUIImpl g_UIImplCallback;

}  // namespace

void BindBaseUIImpl(BaseUIImpl implementation) { g_UIImplCallback = std::move(implementation); }

void BaseShowToast(const QString& text) {
  ZUZ_REQUIRE(g_UIImplCallback);
  g_UIImplCallback(BaseUIType_Toast, nullptr, nullptr, text, "", "", "", {}, 0);
}

void BaseShowYellowTips(CCoreControllerBase* controller, QObject* parent, const QString& text, int value) {
  ZUZ_REQUIRE(g_UIImplCallback);
  g_UIImplCallback(BaseUIType_ShowYellowTips, parent, controller, text, "", "", "", {}, value);
}

void BaseCloseYellowTips(CCoreControllerBase* controller) {
  ZUZ_REQUIRE(g_UIImplCallback);
  g_UIImplCallback(BaseUIType_CloseYellowTips, nullptr, controller, "", "", "", "", {}, 0);
}

void BaseShowMsgBoxAsync(QObject* parent, const QString& text, const QString& title, const QString& firstButton,
                         const QString& secondButton, const MsgBoxCallback& callback, unsigned value) {
  ZUZ_REQUIRE(g_UIImplCallback);
  g_UIImplCallback(BaseUIType_MsgBoxAsync, parent, nullptr, text, title, firstButton, secondButton, callback, value);
}

}  // namespace BaseLib::UIUtil
