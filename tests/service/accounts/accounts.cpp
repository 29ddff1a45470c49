/*
 * Answers the sites' profile and login-signature CGIs from the account that a request's cookies
 * identify. The constructor registers each path through `RouteForUser`, which does the login check
 * and the wrapping, so the handlers just build the inner result.
 */
#include "tests/service/accounts/accounts.h"

#include "tests/service/accounts/site_reply.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/messaging/messenger.h"

namespace service {
namespace {

// Without a scheme, as the sites give it.
constexpr char kAvatar[] = "//course.quillon.test/pages/avatar.png";

}  // namespace

Accounts::Accounts(LocalService& service) : service_(service) {
  auto& messenger = service.Use<Messenger>();
  RouteForUser("/cgi-proxy/nimbo/get_login_sig", [&messenger](const Account& user, const Request& request) {
    Json::Value result(Json::objectValue);
    // Without the app id parameter the result stays an empty object and carries no signature.
    if (!request.Parameter("uint32_sdk_appid").empty()) result["bytes_sig"] = messenger.SignatureOf(user.uin);
    return result;
  });
  for (const char* path : {"/cgi-bin/getLoginUserInfo", "/cgi-proxy/account_login/get_user_all_info"}) {
    RouteForUser(path, [](const Account& user, const Request&) {
      Json::Value result;
      result["nickname"] = user.nickname;
      result["headimgurl"] = kAvatar;
      return result;
    });
  }
  RouteForUser("/cgi-proxy/open_account/get_user_avatar_and_nickname", [](const Account& user, const Request&) {
    Json::Value result;
    result["nickname"] = user.nickname;
    result["avatar"] = std::string("https:") + kAvatar;
    return result;
  });
  RouteForUser("/cgi-proxy/login/has_bind_phone", [this](const Account& user, const Request&) {
    Json::Value result;
    // 0 means no phone is bound. The set is read at each request, so a test can change it after
    // the routes exist.
    result["code"] = without_phone.contains(user.uin) ? 0 : 1;
    return result;
  });
}

// `result` is copied into the route and called only with an identified account, so handlers need
// no null check. Other requests get the login-expired reply.
void Accounts::RouteForUser(const std::string& path,
                            std::function<Json::Value(const Account&, const Request&)> result) {
  service_.http().Route("*", path, [&logins = service_.Use<Logins>(), result](const Request& request) {
    const Account* user = logins.Identify(request);
    return user ? SiteResult(result(*user, request)) : SiteLoginExpired();
  });
}

}  // namespace service
