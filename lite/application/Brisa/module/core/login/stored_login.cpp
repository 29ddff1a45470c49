#include "lite/application/Brisa/module/core/login/stored_login.h"

#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Base = BaseLib::Base;
using LoginKeys = ILoginCoreController::LoginKeys;

constexpr char kLastAccountKey[] = "last_login_account_id";
constexpr char kRecordKey[] = "login_mrlLoginInfo";
constexpr char kDeveloperListKey[] = "dev_login_LoginInfoList";
constexpr quint64 kLifeOfAnyKeysMs = 30 * 60 * 1000;
constexpr quint64 kLifeOfLastingKeysMs = 15 * 24 * 3600 * 1000;
constexpr int kShortestKey = 3;

bool AreSameLogin(const LoginKeys& fresh, const LoginKeys& stored) {
  return std::ranges::any_of(std::array{"p_lskey", "p_skey", "uid_a2"}, [&](const char* name) {
    const QString key = LoginKey(fresh, name);
    return key.size() >= kShortestKey && key == LoginKey(stored, name);
  });
}

QVariantMap ToRecord(const StoredLogin& login) {
  QVariantMap cookies;
  for (const auto& [name, value] : login.keys) cookies[name] = value;
  return {{"uid", QString::number(login.uin)},
          {"extra_info", login.extraInfo},
          {"time", login.time},
          {"login_type", static_cast<int>(login.type)},
          {"cookies", cookies}};
}

}  // namespace

QString LoginKey(const LoginKeys& keys, const QString& name) {
  const auto key = keys.find(name);
  return key == keys.end() ? QString() : key->second;
}

quint64 UinOfCookie(QString value) { return value.remove('o').toULongLong(); }

std::optional<StoredLogin> StoredLogin::Load() {
  QVariantMap record;
  if (!Base::GetConfig(kRecordKey, record, false) || record.isEmpty()) return std::nullopt;
  StoredLogin login{.uin = record["uid"].toULongLong(),
                    .extraInfo = record["extra_info"].toString(),
                    .type = static_cast<ILoginCoreController::LoginAccountType>(record["login_type"].toUInt()),
                    .time = record["time"].toULongLong()};
  for (const auto& [name, value] : record["cookies"].toMap().toStdMap()) login.keys[name] = value.toString();
  return login;
}

quint64 StoredLogin::LastAccount() {
  QVariant id;
  Base::GetConfig(kLastAccountKey, id, false);
  return id.toULongLong();
}

void StoredLogin::Clear() {
  Base::SetConfig(kRecordKey, QVariantMap(), false);
  Base::SetConfig(kLastAccountKey, QVariantMap(), false);
  Base::SyncConfig(/*posted=*/false);
}

void StoredLogin::ForgetLastAccount() { Base::SetConfig(kLastAccountKey, QVariant(), false); }

void StoredLogin::Save() {
  const std::optional<StoredLogin> earlier = Load();
  time = earlier && AreSameLogin(keys, earlier->keys) ? earlier->time : Util::Time::GetRegulatedMilliTimeAsquint64();
  Base::SetConfig(kLastAccountKey, QVariant(uin), false);
  Base::SetConfig(kRecordKey, ToRecord(*this), false);

  if (BaseLib::Debug::IsDebugKeyExist_WithCache()) {
    QVariantMap accounts;
    Base::GetConfig(kDeveloperListKey, accounts, false);
    accounts[QString::number(uin)] = ToRecord(*this);
    Base::SetConfig(kDeveloperListKey, accounts, false);
  }
  // At once: a restart after a crash logs in from this record.
  Base::SyncConfig(/*posted=*/false);
}

bool StoredLogin::IsUsable() const {
  const quint64 age = Util::Time::GetRegulatedMilliTimeAsquint64() - time;
  const bool lasting = keys.contains("p_lskey") || keys.contains("uid_a2");
  return age < (lasting ? kLifeOfLastingKeysMs : kLifeOfAnyKeysMs);
}
