// What a page may do to the window that shows it.

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

namespace {

// This is added only in JsInvoke_ZuzResizeWindow, where a page asking for 800 x 600 gets a window
// of 810 x 660. JsInvoke_ZuzChangeWindowProperty uses the given size for the whole window.
constexpr QSize kFrameAroundPage(10, 60);

// Width and height count only as a pair of integers, so a lone width gives nothing. Values are
// clamped rather than refused.
std::optional<QSize> SizeIn(const Json::Value& root) {
  if (!root["width"].isInt() || !root["height"].isInt()) return std::nullopt;
  return QSize(ClampToScreenRange(root["width"].asInt()), ClampToScreenRange(root["height"].asInt()));
}

}  // namespace

// The window is checked before the parameter, so a page whose window has gone is told that first.
// A "full" of 0 restores the window and any other integer enlarges it.
QString CUIZuzWebKitControllerBase::jsInvokeSetFullScreen(const QString& param) {
  JS_PARSE(root, param);
  QWidget* window = GetHostControlRootWnd();
  JS_REQUIRE(window, "小心！！窗口已被销毁");
  JS_REQUIRE(root.isMember("full"), "Error: 必须指定一个full参数!");
  JS_REQUIRE(root["full"].isInt(), "Error: 必须指定一个类型为bool的full参数!");
  if (root["full"].asInt() == 0) {
    window->showNormal();
  } else if (BaseLib::Base::IsCurPlatformType_Mac()) {
    window->showMaximized();
  } else {
    window->showFullScreen();
  }
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_RegWindowCloseEvent(const QString& param, bool notifyOnly) {
  JS_PARSE(root, param);
  const std::optional<QString> function = NameOf(root["functionName"]);
  JS_REQUIRE(function, "必须指定一个functionName参数!");
  JS_REQUIRE(!function->isEmpty(), "必须指定一个有效的functionName参数!");
  // The map holds one entry per function name, so registering a name again just replaces its
  // notifyOnly flag.
  m_mapWindowCloseFunctions[*function] = notifyOnly;
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_RegWindowKeyboardMsg(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  JS_REQUIRE(root.isMember("callback"), "Error: 必须指定一个callback参数!");
  JS_REQUIRE(root["callback"].isString(), "Error: 必须指定一个类型为string的callback参数!");
  JS_REQUIRE(!root["callback"].asString().empty(), "Error: 必须指定一个不为空串的callback参数!");
  // One callback is kept, and a later registration replaces it. The name is stored before the
  // watch starts, so it is in place for the first key.
  m_strKeyboardMsgFunc = StringOf(root["callback"]);
  WatchRootWindow();
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzZuzSetHostWindowTitle(const QString& param, bool) {
  JS_PARSE(root, param, kStrictParse);
  if (!root["title"].isString()) {
    ZUZ_ERROR("ZuzSetHostWindowTitle called by js but not set title param.");
    return JsError("Must have title param which type is string.");
  }
  QWidget* window = GetHostControlRootWnd();
  JS_REQUIRE(window, "Top Frame is not wnd!");
  const QString title = StringOf(root["title"]);
  window->setWindowTitle(title);
  // Lets the controller follow the new title. CUIWebWndController stores it, otherwise its delayed
  // AdjustTitleArea would put the older title back.
  OnHostWndTitleUpdated(title);
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzChangeWindowProperty(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  QWidget* window = GetHostControlRootWnd();
  JS_REQUIRE(window, "host is not window");
  // The three properties are independent. One that is absent or of another type is skipped and the
  // reply is still success, so {"title":"A"} renames the window and leaves its size alone.
  if (const auto size = SizeIn(root)) window->resize(*size);
  if (root["title"].isString()) window->setWindowTitle(StringOf(root["title"]));
  // Changing the widget's flags would hide the window.
  if (root["topmost"].isInt()) Zuz::UIUtil::SetNativeWindowTopMost(window, root["topmost"].asInt() != 0);
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzResizeWindow(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  const auto size = SizeIn(root);
  JS_REQUIRE(size, "ZuzResizeWindow params error");
  // A missing size is an error for the page, but with no window the resize is just skipped.
  if (QWidget* window = GetHostControlRootWnd(); ZUZ_CHECK(window)) window->resize(*size + kFrameAroundPage);
  return kJsSuccess;
}
