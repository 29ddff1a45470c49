/*
 * Sends HTTP requests through the embedded browser and returns replies as text on the main thread.
 * SendHttpRequsetUseCef and CallWebCGIPostVersionUseCef differ in the cookies they send, and both
 * go through SendThroughBrowser, which wraps the caller's callback. Both return false while the
 * browser object does not exist. GetRedirectUrl builds on the first and picks an address out of
 * the JSON reply.
 */
#include "lite/application/Brisa/util/net/browser_request.h"

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/framework/Cobalt/web_app.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace Zuz::Net {
namespace {

using Headers = IZuzWebApp::Headers;

// Writes one line per header and then an empty line, so that the body can follow as in a raw
// reply: "A: 1", "B: 2", an empty line. Without headers only the line feed remains.
QString HeaderLines(const Headers& headers) {
  QString text;
  for (const auto& [name, value] : headers) text += name + ": " + value + '\n';
  return text + '\n';
}

bool SendThroughBrowser(QPointer<CCoreControllerBase> caller, const QString& url, const Headers& headers,
                        const QString& body, BrowserReplyCallBack callback, bool headersInText) {
  const auto onReply = [=](int code, const std::string& reply, const QString& charset, const Headers& replyHeaders) {
    // A reply for a controller that is gone is dropped without a call.
    if (!caller || !callback) return;
    const bool gbk = charset.contains("gbk") || charset.contains("GBK");
    const QString text = (headersInText ? HeaderLines(replyHeaders) : QString()) + DecodeBody(reply.c_str(), gbk);
    // The text is built before posting and captured by value, because the reply and its headers
    // are references that need not outlive this function.
    BaseLib::Base::PostDelayInMainThread(caller, 0, [=] { callback(code, text); });
  };
  return CZuzCefWidgetApp::s_pCefWebApp->SendHttpRequest(BaseLib::Core::GetAppDomainNameWithHttp().toStdString(),
                                                         url.toStdString(), headers, body.toStdString(), onReply);
}

std::optional<std::string> RedirectUrlOf(const QString& reply) {
  const auto root = platform::ParseJsonObject(reply.toStdString());
  // A reply without `retcode` fails here too, since an empty optional does not equal 0.
  if (!root || platform::JsonGet<int>(*root, "retcode") != 0) return std::nullopt;
  return platform::JsonGet<std::string>(platform::JsonMember(*root, "result"), "redirect_uri_middle");
}

}  // namespace

bool SendHttpRequsetUseCef(CCoreControllerBase* pController, const QString& url, const QString& body,
                           BrowserReplyCallBack callback, bool headersInText) {
  if (!CZuzCefWidgetApp::s_pCefWebApp) return false;
  ZUZ_REQUIRE(pController, false);
  QList<QNetworkCookie> cookies;
  QString strAllCookies;
  // Cookies are generated before the address is looked at, so a failure here stops requests to
  // other hosts as well.
  ZUZ_REQUIRE(Zuz::Net::GenerateCookies(cookies, strAllCookies), false);

  Headers headers;
  // The user's cookies go only to addresses of the service; a request to another host is sent
  // without them.
  if (IsServiceUrl(url)) headers["Cookie"] = strAllCookies;
  return SendThroughBrowser(pController, url, headers, body, std::move(callback), headersInText);
}

bool CallWebCGIPostVersionUseCef(CCoreControllerBase* pController, const QString& url, const QString& body,
                                 BrowserReplyCallBack callback) {
  if (!CZuzCefWidgetApp::s_pCefWebApp) return false;
  ZUZ_REQUIRE(pController, false);
  // No feature is meant to come this way.
  ZUZ_FAULT();
  // The empty header list means that this request carries no cookies from here, whatever its
  // address.
  return SendThroughBrowser(pController, url, {}, body, std::move(callback), false);
}

bool GetRedirectUrl(QPointer<CCoreControllerBase> pController, const QString& document,
                    CZuzFunction<void(bool, QString)> callback) {
  ZUZ_REQUIRE(pController, false);
  const QString site = pController->IsForD12Class() ? Hosts::TutoringSite() : Hosts::CourseSite();
  const auto onReply = [callback](int code, const QString& reply) {
    // The reply can hold login data, so it is masked before it reaches the log.
    ZUZ_INFO("GetRedirectUrl rsp{}, {}", code, MaskSecrets(reply));
    // The body is parsed only after a transfer with code 0. In all failing cases the callback gets
    // false and an empty string.
    const std::optional<std::string> url = code == 0 ? RedirectUrlOf(reply) : std::nullopt;
    callback(url.has_value(), QString::fromStdString(url.value_or("")));
  };
  SendHttpRequsetUseCef(pController, "https://" + site + "/login_state_sync/redirect_prepare", document, onReply,
                        false);
  // True says only that the controller existed, not that the request went out.
  return true;
}

}  // namespace Zuz::Net
