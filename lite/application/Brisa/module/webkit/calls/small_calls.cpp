// The dispatcher's own short handlers.

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "platform/base/json.h"

using namespace Zuz::WebKit;

// The transformed address arrives later through the callback, so success here means only that the
// request was well formed and handed to the host controller.
QString ZuzWebKitBaseJsHandler::ZuzTransformLoginStateUrl(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("url"), "必须指定一个url参数!");
  JS_REQUIRE(root["url"].isString(), "必须指定一个类型为string的url参数!");
  const QString url = StringOf(root["url"]);
  JS_REQUIRE(!url.isEmpty(), "必须指定一个不为空的url参数!");
  JS_REQUIRE(root.isMember("callback"), "必须指定一个callback参数!");
  const QString callback = TextOrEmpty(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "参数不合法");
  m_pHost->Native_GetLoginStateUrlFor302(url, callback);
  return kJsSuccess;
}

QString ZuzWebKitBaseJsHandler::ZuzGetChannelName() { return JsResult(Zuz::Core::GetChannelName()); }

// The data goes back through CallWebJs, not in the reply, so a page can test the route that real
// callbacks take. The reply itself carries just success.
QString ZuzWebKitBaseJsHandler::HandleZuzTestEchoData(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(HasText(root, "callback"), "必须指定一个callback参数!");
  JS_REQUIRE(HasText(root, "data"), "必须指定一个data参数!");
  const QString callback = TextOrEmpty(root["callback"]);
  const QString data = TextOrEmpty(root["data"]);
  JS_REQUIRE(!callback.isEmpty() && !data.isEmpty(), "参数不合法");
  m_pHost->CallWebJs(callback, {data});
  return kJsSuccess;
}

QString ZuzWebKitBaseJsHandler::TestHexConvert(const QString& param) {
  using namespace Zuz::Escape;
  JS_PARSE(root, param);
  JS_REQUIRE(HasText(root, "string_input"), "Error: 必须指定一个string_input参数!");
  const std::string sInput = root["string_input"].asString();
  JS_REQUIRE(!sInput.empty(), "Error: 必须指定一个不为空的string_input参数!");
  // Both texts end at their first zero byte.
  const std::string output = IsHexString(sInput) ? UnescapeStringFromHex(sInput) : EscapeStringToHex(sInput.c_str());
  return JsResult(QString::fromUtf8(output.c_str()));
}

QString ZuzWebKitBaseJsHandler::ShowWebToast(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(HasText(root, "text"), "必须指定一个text参数!");
  const QString text = TextOrEmpty(root["text"]);
  JS_REQUIRE(!text.isEmpty(), "必须指定一个不为空的text参数!");
  Zuz::UIUtil::ShowToast(text);
  return kJsSuccess;
}

// The number is sent as text, so a page has to convert it before calculating with it.
QString ZuzWebKitBaseJsHandler::GetLocalTimestamp() {
  return JsResult(QString::number(Zuz::Misc::GetCurrentTimestamp()));
}

// The one answer without an envelope.
QString ZuzWebKitBaseJsHandler::GetCurrentThemeInfo() {
  Json::Value theme;
  // Without a host widget, theme stays a null JSON value and the page gets no colours. Otherwise
  // they are read from the palette on each call, so a page that asks again after a theme change
  // gets the new ones.
  if (const QWidget* host = m_pHost->GetHostControl()) {
    const auto colour = [host](QPalette::ColorRole role) {
      return Zuz::Misc::QColorToHexString(host->palette().color(role)).toStdString();
    };
    theme["window"] = colour(QPalette::Window);
    theme["text"] = colour(QPalette::WindowText);
    theme["highlight"] = colour(QPalette::Highlight);
  }
  // Drops the white space around the text, such as a final line break, and keeps the indentation
  // inside.
  return QString::fromStdString(platform::WriteJsonIndented(theme)).trimmed();
}
