/*
 * Turns the JSON reply to a ticket request into login cookies. ApplyTicketReply first parses the
 * text, then wants a `result` object and a zero `retcode`; until all three hold no cookie is
 * touched, so a failed reply leaves the map as it was. After that the account goes in, then the
 * key that suits the login type. PreHandleZoqCookies works on the same kind of map by itself and
 * thins out the keys already there.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/ticket_reply.h"

#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Login {
namespace {

using platform::JsonGet;

constexpr char kUnreadableReply[] = "拉取登录票据解析失败";

void TakeAccount(int type, const Json::Value& tickets, Cookies& cookies) {
  // The last one present decides.
  for (const char* name : {"uid_uin", "p_uin", "p_luin"}) {
    if (const auto uin = JsonTextMember(tickets, name)) {
      // Each pass overwrites all six account cookies, so uid_uin 5 followed by p_luin 7 leaves 7
      // in every one.
      ReplaceCookiesUinAfterGetTickets(uin->toLongLong(), cookies);
    } else {
      ZUZ_ERROR("登录类型{}，拉票据没传uin，恐怖{}", type, name);
    }
  }
  // A missing number leaves the cookie's earlier value in place.
  if (const auto uidType = JsonGet<int>(tickets, "uid_type"); ZUZ_CHECK(uidType))
    cookies["uid_type"] = QString::number(*uidType);
  if (const auto originType = JsonGet<int>(tickets, "uid_origin_uid_type"); ZUZ_CHECK(originType)) {
    cookies["uid_origin_uid_type"] = QString::number(*originType);
    ZUZ_INFO("登录类型{}，拉票据后原始uid_origin_uid_type {}", type, *originType);
  }
}

void TakeMessengerKey(const Json::Value& tickets, Cookies& cookies) {
  // Indexed by the reply's key_type, so the order matters: 1 stores the key as p_lskey.
  static constexpr const char* kCookieByKeyType[] = {"skey", "p_lskey", "p_skey"};
  const auto keyType = JsonGet<int>(tickets, "key_type");
  const auto key = JsonTextMember(tickets, "uid_skey");
  if (!ZUZ_CHECK(keyType && key)) return;
  // The index comes from the reply, so it is checked at both ends; a key_type of 3 stores nothing.
  if (*keyType >= 0 && *keyType < std::ssize(kCookieByKeyType)) cookies[kCookieByKeyType[*keyType]] = *key;
}

void TakeA2Ticket(const Json::Value& tickets, Cookies& cookies) {
  if (const auto a2 = JsonTextMember(tickets, "uid_a2"); ZUZ_CHECK(a2)) {
    cookies["uid_a2"] = *a2;
    // Only refreshed where the cookie already exists, never added.
    if (cookies.contains("a2")) cookies["a2"] = *a2;
  }
  const auto appid = JsonTextMember(tickets, "uid_appid");
  if (!ZUZ_CHECK(appid)) return;
  if (appid->isEmpty()) return ZUZ_INFO("Murmel登录拉票据，uid_appid为空");
  cookies["uid_appid"] = *appid;
}

}  // namespace

void ReplaceCookiesUinAfterGetTickets(qint64 uin, Cookies& cookies) {
  for (const char* name : {"luin", "p_luin", "p_uin", "uin", "webui_loginuin", "uid_uin"})
    cookies[name] = QString::number(uin);
}

void PreHandleZoqCookies(Cookies& cookies) {
  if (!cookies.contains("uin")) ZUZ_ERROR("zoq登录，拉票据时发现没有uin");
  bool hasKey = false;
  // The order is the preference: with p_skey and skey both filled, p_skey stays and skey goes. An
  // empty cookie is passed over and does not count as a key.
  for (const char* name : {"p_lskey", "p_skey", "skey"}) {
    if (cookies.value(name).isEmpty()) continue;
    // The exchange yields the old flag, false for the first filled key, which is therefore kept.
    if (std::exchange(hasKey, true)) cookies.remove(name);
  }
  if (!hasKey) ZUZ_ERROR("zoq登录，拉票据时发现没有skey");
}

// The reply holds login keys, so only its length is ever traced.
QString ApplyTicketReply(TarnLoginType type, const QString& reply, Cookies& cookies) {
  const int typeNumber = static_cast<int>(type);
  const auto root = ParseJsonText(reply);
  if (!root) {
    ZUZ_ERROR("登录类型{}，拉票据解析失败{}", typeNumber, reply.size());
    return kUnreadableReply;
  }
  const Json::Value& tickets = platform::JsonMember(*root, "result");
  if (!tickets.isObject()) {
    ZUZ_ERROR("登录类型{}，拉票据解析失败,没有result", typeNumber);
    return kUnreadableReply;
  }
  if (const int code = platform::JsonInt(tickets, "retcode")) {
    ZUZ_ERROR("拉票据回包，登录类型 {}，返回值 {}", typeNumber, code);
    return zuzSprintfSafeFmt("拉取登录票据失败（code:{})", code);
  }

  TakeAccount(typeNumber, tickets, cookies);
  // Only Mrl takes the A2 ticket; the other four types share the messenger key.
  type == TarnLoginType::Mrl ? TakeA2Ticket(tickets, cookies) : TakeMessengerKey(tickets, cookies);
  cookies["auth_version"] = "2.0";
  return {};
}

}  // namespace Zuz::Login
