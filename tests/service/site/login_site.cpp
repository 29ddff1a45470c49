/*
 * Serves the login pages and the CGIs that turn a login into tickets. Authenticate checks a name
 * and password and gives out either a site ticket from Logins or a messenger key. A messenger key
 * comes back in a cookie to one of the ticket CGIs, where KeyOwner finds its user and a ticket is
 * issued in exchange. The phone binding CGIs go through Accounts and share its record of users
 * without a phone.
 */
#include "tests/service/site/login_site.h"

#include <algorithm>

#include "tests/service/accounts/accounts.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/site/site_page.h"

namespace service {
namespace {

constexpr size_t kKeyBytes = 24;
constexpr size_t kPhoneDigits = 11;
constexpr int kRefused = 100001;
constexpr int kLongLivedKeyType = 1;
constexpr int kMessengerUidType = 0;
constexpr int kSecondMessengerUidType = 2;
constexpr int kSiteUidType = 4;

// The part common to both ticket CGIs. The same uin fills three fields and the same type two; each
// caller adds the ticket under its own name.
Json::Value Tickets(const Account& user, int uid_type) {
  Json::Value result;
  result["retcode"] = 0;
  result["uid_uin"] = result["p_uin"] = result["p_luin"] = std::to_string(user.uin);
  result["uid_type"] = result["uid_origin_uid_type"] = uid_type;
  return result;
}

// The refusal stands in the result's own retcode, where Tickets puts 0, and not in the code
// argument that Authenticate gives to SiteResult.
Response RefusedTickets() {
  Json::Value result;
  result["retcode"] = kRefused;
  return SiteResult(result);
}

Json::Value BoundAccount(const Account& user) {
  Json::Value account;
  account["uid"] = std::to_string(user.uin);
  account["uid_type"] = kSiteUidType;
  account["nickname"] = user.nickname;
  account["is_default_asset"] = account["is_asset_account"] = true;
  return account;
}

}  // namespace

LoginSite::LoginSite(LocalService& service) : service_(service) {
  ServeSitePage(service, "/user/client-login/client-login.html", "messenger_login");
  ServeSitePage(service, "/teacher-client/mrlLogin.html", "code_login");
  ServeSitePage(service, "/pellor/login.html", "pellor_login");
  ServeSitePage(service, "/teacher-client/phoneLogin.html", "phone_login");
  ServeSitePage(service, "/teacher-client/phoneBind.html", "phone_bind");
  ServeSitePage(service, "/teacher-client/studentSSOLogin.html", "single_sign_on");
  ServeSitePage(service, "/teacher-client/speedlogin.html", "quick_login");
  service.http().Route("*", "/cgi-proxy/sample/accounts", [this](const Request&) { return ListAccounts(); });
  service.http().Route("*", "/cgi-proxy/sample/authenticate", std::bind_front(&LoginSite::Authenticate, this));
  RouteTickets();
  RouteBinding();
}

std::string LoginSite::IssueMessengerKey(uint64_t uin) {
  const auto lock = service_.Lock();
  // 24 random bytes written as hex. Keys are never erased, so a key can be exchanged for tickets
  // more than once.
  return messenger_keys_.emplace(RandomHex(kKeyBytes), uin).first->first;
}

// With their passwords, so that one click logs in. Only this machine can ask.
Response LoginSite::ListAccounts() const {
  const Directory& directory = service_.directory();
  Json::Value list;
  for (const Account& account : directory.accounts) {
    Json::Value& entry = list.append({});
    entry["login"] = account.login;
    entry["password"] = account.password;
    entry["nickname"] = account.nickname;
    // Someone teaches if at least one course names them as its teacher.
    entry["teaches"] = std::ranges::count(directory.courses, account.uin, &Course::teacher) > 0;
  }
  return SiteResult(list);
}

Response LoginSite::Authenticate(const Request& request) {
  const Account* user = service_.directory().Authenticate(request.Parameter("login"), request.Parameter("password"));
  // An unknown login and a wrong password get the same answer.
  if (!user) return SiteResult({}, kRefused);
  Json::Value result;
  result["uin"] = std::to_string(user->uin);
  result["nickname"] = user->nickname;
  // Only the authority "site" gets a ticket at once. Any other value, or none, gets a messenger
  // key, which must still go through a ticket CGI.
  result["key"] = request.Parameter("authority") == "site" ? service_.Use<Logins>().IssueTicket(user->uin)
                                                           : IssueMessengerKey(user->uin);
  return SiteResult(result);
}

const Account* LoginSite::KeyOwner(const Request& request, const std::string& uin,
                                   std::initializer_list<const char*> names) const {
  // The cookies are tried in the order given. One that holds no known key, or the key of another
  // user, is passed over and the next is tried.
  for (const char* name : names) {
    const auto key = messenger_keys_.find(request.Cookie(name));
    // The key alone isn't enough: the uin cookie must name the same user. An empty or non-numeric
    // uin reads as 0.
    if (key != messenger_keys_.end() && key->second == std::strtoull(uin.c_str(), nullptr, 10))
      return service_.directory().FindAccount(key->second);
  }
  return nullptr;
}

void LoginSite::RouteTickets() {
  // The handlers below keep this reference, so Logins must live as long as the routes.
  Logins& logins = service_.Use<Logins>();
  service_.http().Route("*", "/cgi-proxy/account_login/zoq_login", [this, &logins](const Request& request) {
    // Here the user is named by p_uin, and any of three cookies may hold the key.
    const Account* user = KeyOwner(request, request.Cookie("p_uin"), {"p_lskey", "p_skey", "skey"});
    if (!user) return RefusedTickets();
    Json::Value result = Tickets(*user, kMessengerUidType);
    result["key_type"] = kLongLivedKeyType;
    result["uid_skey"] = logins.IssueTicket(user->uin);
    return SiteResult(result);
  });
  service_.http().Route("*", "/cgi-proxy/account_login/a2_login", [this, &logins](const Request& request) {
    // The same exchange with other names: uid_uin names the user, and uid_a2 holds the messenger
    // key on the way in and the ticket on the way out.
    const Account* user = KeyOwner(request, request.Cookie("uid_uin"), {"uid_a2"});
    if (!user) return RefusedTickets();
    Json::Value result = Tickets(*user, kSecondMessengerUidType);
    result["uid_a2"] = logins.IssueTicket(user->uin);
    result["uid_appid"] = "1";
    return SiteResult(result);
  });
}

void LoginSite::RouteBinding() {
  Accounts& accounts = service_.Use<Accounts>();
  accounts.RouteForUser("/cgi-proxy/account_analysis/is_ass_gray", [](const Account&, const Request& request) {
    Json::Value result;
    // Only source_id "1" gets 1; another value or a missing one gets 0.
    result["is_gray"] = request.Parameter("source_id") == "1" ? 1 : 0;
    return result;
  });
  accounts.RouteForUser("/cgi-proxy/accbind/is_phone_bind", [&accounts](const Account& user, const Request&) {
    Json::Value result;
    result["retcode"] = 0;
    // Users count as bound unless they are listed in without_phone.
    result["is_bind"] = !accounts.without_phone.contains(user.uin);
    return result;
  });
  accounts.RouteForUser("/cgi-proxy/accbind/bind_phone", [&accounts](const Account& user, const Request& request) {
    Json::Value result;
    // A number that isn't 11 characters long gets a null result, and the user stays unbound.
    if (request.Parameter("phone").size() != kPhoneDigits) return result;
    // From here on is_phone_bind answers true for this user. The number itself isn't kept.
    accounts.without_phone.erase(user.uin);
    result["bind_accounts"].append(BoundAccount(user));
    return result;
  });
  accounts.RouteForUser("/cgi-proxy/accbind/get_all_asset_accounts", [](const Account& user, const Request&) {
    Json::Value result;
    // A user has exactly one bound account, their own.
    result["asset_accounts"].append(BoundAccount(user));
    return result;
  });
}

}  // namespace service
