#include "lite/application/Brisa/module/webkit/base/js_handler.h"

#include "lite/application/Brisa/module/webkit/base/js_names.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/framework.h"

using namespace Zuz::WebKit;

namespace {

// Hands the parameter only to a handler that takes one.
template <class Method, class Object, class... Flag>
QString Invoke(Method method, Object& object, const QString& param, Flag... flag) {
  if constexpr (std::is_invocable_v<Method, Object&>) {
    return (object.*method)();
  } else {
    return (object.*method)(param, flag...);
  }
}

}  // namespace

ZuzWebKitBaseJsHandler::ZuzWebKitBaseJsHandler(CUIZuzWebKitControllerBase* host) : m_pHost(host) {}

auto ZuzWebKitBaseJsHandler::Handlers() -> const std::map<QString, Handler>& {
  using Self = ZuzWebKitBaseJsHandler;
  using Host = CUIZuzWebKitControllerBase;
  const auto Own = [](auto method) -> Handler {
    return [=](Self& self, const QString& param) { return Invoke(method, self, param); };
  };
  const auto Hosted = [](auto method, auto... flag) -> Handler {
    return [=](Self& self, const QString& param) { return Invoke(method, *self.m_pHost, param, flag...); };
  };
  static const std::map<QString, Handler> kHandlers{
      {kStrJSFuncZuzSetWindowFullScreen, Hosted(&Host::jsInvokeSetFullScreen)},
      {kStrJSFuncZuzStartZoqTempChat, Hosted(&Host::jsInvokeStartZoqTempChat)},
      {kStrJSFuncCallGrackleApi, Own(&Self::CallGrackleApi)},
      {kStrJSFuncShowToast, Own(&Self::ShowWebToast)},
      {kStrJSFuncMessageBox, Hosted(&Host::JsInvoke_ShowMessageBox)},
      {kStrJSFuncUpdateSKey, Hosted(qOverload<>(&Host::JsInvoke_UpdateSKeyCookie))},
      {kStrJSFuncUpdateSKeyEx, Hosted(qOverload<const QString&>(&Host::JsInvoke_UpdateSKeyCookie))},
      {kStrJSFuncGetClientData, Hosted(&Host::JsInvoke_GetClientData)},
      {kStrJSFuncTestHexConvert, Own(&Self::TestHexConvert)},
      {kStrJSFuncShowContextMenu, Hosted(&Host::JsInvoke_ShowContextMenu)},
      {kStrGetClipboardBitmap, Hosted(&Host::JsInvoke_GetClipBoardBitmap)},
      {kStrJSFuncOpenClass, Own(&Self::ZuzOpenClass)},
      {KStrJSFuncGetChannelName, Own(&Self::ZuzGetChannelName)},
      {kStrJSFuncTransformLoginStateUrl, Own(&Self::ZuzTransformLoginStateUrl)},
      {kStrJSFuncShowWebPage, Hosted(qOverload<const QString&>(&Host::JsInvoke_ShowWebPage))},
      {kStrJSFuncHideWebPage, Hosted(&Host::JsInvoke_HideWebPage)},
      {kStrJSFuncGetAVRoomId, Hosted(&Host::JsInvoke_GetVideoRoomId)},
      {kStrJSFuncGetLocalTimestamp, Own(&Self::GetLocalTimestamp)},
      {kStrJSFuncZuzCallWebPageFunction, Hosted(&Host::JsInvoke_CallWebPageFunction)},
      {kStrJSFuncZuzIsClientInTestEvn, Hosted(&Host::JsInvoke_IsClientInTestEvn)},
      {kStrJSFuncSendCSRequest, Hosted(&Host::JsInvoke_SendCSRequest)},
      {kStrJSFuncRegisterCSPush, Hosted(&Host::JsInvoke_RegisterCSPush)},
      {kStrJSFuncUnRegisterCSPush, Hosted(&Host::JsInvoke_UnRegisterCSPush)},
      {kStrJSFuncPreviewImg, Hosted(&Host::JsInvoke_PreviewRemoteImage)},
      {kStrJSFuncZuzGetVideoRoomInfo, Hosted(&Host::JsInvoke_GetVideoRoomInfo)},
      {kStrJSFuncRegisterSelfRoleNotify, Hosted(&Host::JsInvoke_RegisterSelfRoleNotify)},
      {kStrJSFuncZuzIpadHelperIpadPush, Hosted(&Host::JsInvoke_ZuzIpadHelperIpadPush)},
      {kStrJSFuncZuzGetCurrentThemeInfo, Own(&Self::GetCurrentThemeInfo)},
      {kStrJSFuncZuzTestEchoData, Own(&Self::HandleZuzTestEchoData)},
      {kStrJSFunZuzRegWindowCloseEvent, Hosted(&Host::JsInvoke_RegWindowCloseEvent, false)},
      {kStrJSFunZuzRegWindowCloseNotify, Hosted(&Host::JsInvoke_RegWindowCloseEvent, true)},
      {kStrJSFunZuzStartHttpUploadImageTask, Hosted(&Host::JsInvoke_ZuzStartHttpUploadImageTask)},
      {kStrJSFunZuzSaveImageToLocal, Hosted(&Host::JsInvoke_ZuzSaveImageToLocal)},
      {kStrJSFuncZuzSetHostWndTitle, Hosted(&Host::JsInvoke_ZuzZuzSetHostWindowTitle, true)},
      {kStrJSFuncZuzChangeWindowProperty, Hosted(&Host::JsInvoke_ZuzChangeWindowProperty)},
      {kStrGetClipboardText, Hosted(&Host::JsInvoke_GetClipboardText)},
      {kStrJSFuncRegWindowKeyboardMsg, Hosted(&Host::JsInvoke_RegWindowKeyboardMsg)},
      {kStrJSFuncFakeLiveCgi, Hosted(&Host::JsInvoke_FakeLiveCgi)},
      {kStrJSFuncZuzGetUserVideoInfo, Hosted(&Host::JsInvoke_ZuzGetUserVideoInfo)},
      {kStrJSFuncZuzGetAppVersionNumber, Hosted(&Host::JsInvoke_ZuzGetAppVersionNumber)},
      {kStrJsFuncZuzSendTinyCsRequest, Hosted(&Host::JsInvoke_ZuzWebSendTinyCsRequst)},
      {kStrJSFuncGetAllThemeColors, Hosted(&Host::JsInvoke_GetAllThemeColors)},
      {kStrJSFuncZuzShowOrHideCourseListWndMenuRedpoint,
       Hosted(&Host::JsInvoke_ZuzShowOrHideCourseListWndMenuRedpoint)},
      {kStrJSFuncShouldShowSentraTips, Hosted(&Host::JsInvoke_ZuzShouldShowSentraTips)},
      {kStrJSFuncZuzNotifyUserNickNameChagen, Hosted(&Host::JsInvoke_ZuzNotifyUserNickNameChagen)},
      {kStrJSFuncZuzNotifyUserRealNameVerifyStateChange,
       Hosted(&Host::JsInvoke_ZuzNotifyUserRealNameVerifyStateChange)},
      {kStrJSFuncZuzOnSwitchAccountEnd, Hosted(&Host::JsInvoke_ZuzOnSwitchAccountEnd)},
      {KStrJSFuncZuzResizeWindow, Hosted(&Host::JsInvoke_ZuzResizeWindow)},
      {KStrJSFuncZuzShowAgencySwitchModal, Hosted(&Host::JsInvoke_ZuzShowAgencySwitchModal)},
      {KstrJSFuncZuzGetVisitorId, Hosted(&Host::JsInvoke_ZuzGetVisitorId)},
  };
  return kHandlers;
}

QStringList ZuzWebKitBaseJsHandler::Names() {
  QStringList names;
  for (const auto& [name, handler] : Handlers()) names += name;
  return names;
}

bool ZuzWebKitBaseJsHandler::HandleJSCall(const QString& method, const QString& param, QString& result) {
  if (!m_pHost) return false;
  bool handled = true;
  if (const auto found = Handlers().find(method); found != Handlers().end()) {
    result = found->second(*this, param);
  } else if (auto* application = Zuz::Core::GetApplicationHost()) {
    result = application->OnUnHandleJsCall(m_pHost, method, param, handled);
  }
  return handled;
}
