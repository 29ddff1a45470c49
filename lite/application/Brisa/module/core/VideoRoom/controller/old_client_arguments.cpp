#include "lite/application/Brisa/module/core/VideoRoom/controller/old_client_arguments.h"

#include <QByteArray>

namespace {

QString Arg(const char* format, const QString& value) {
  return QString::fromLatin1(QString::fromUtf8(format).replace(QStringLiteral("{}"), value).toUtf8().toBase64());
}

QString KeyOf(const ILoginCoreController::LoginKeys& keys, const char* name) {
  const auto found = keys.find(QString::fromLatin1(name));
  return found == keys.end() ? QString() : found->second;
}

QStringList LiteArguments(const ILoginCoreController::LoginKeys& keys, const QString& termId) {
  for (const char* required : {"uid_type", "uid_a2", "uid_appid", "uid_uin"}) {
    if (!keys.contains(QString::fromLatin1(required))) return {};
  }
  return {Arg("-uid_type={}", KeyOf(keys, "uid_type")),
          Arg("-uid_a2={}", KeyOf(keys, "uid_a2")),
          Arg("-uid_appid={}", KeyOf(keys, "uid_appid")),
          Arg("-uid_uin={}", KeyOf(keys, "uid_uin")),
          Arg("-termId={}", termId),
          Arg("-fuin={}", KeyOf(keys, "uid_uin"))};
}

QStringList FullArguments(const ILoginCoreController::LoginKeys& keys, const QString& termId) {
  const QString uin = keys.contains(QStringLiteral("uin")) ? KeyOf(keys, "uin") : KeyOf(keys, "uid_uin");
  return {Arg("-uin={}", uin),
          Arg("-p_lskey={}", KeyOf(keys, "p_lskey")),
          Arg("-p_skey={}", KeyOf(keys, "p_skey")),
          Arg("-uid_origin_uid_type={}", KeyOf(keys, "uid_origin_uid_type")),
          Arg("-uid_a2={}", KeyOf(keys, "uid_a2")),
          Arg("-uid_appid={}", KeyOf(keys, "uid_appid")),
          Arg("-auth_version={}", KeyOf(keys, "auth_version")),
          Arg("-uid_type={}", KeyOf(keys, "uid_type")),
          Arg("-termId={}", termId),
          Arg("-fuin={}", KeyOf(keys, "uid_uin")),
          Arg("-openid={}", KeyOf(keys, "openid"))};
}

}  // namespace

QStringList OldVersionClientArguments(const ILoginCoreController::LoginKeys& keys, bool liteEdition, unsigned termId,
                                      qulonglong courseId) {
  const QString term = QString::number(termId);
  QStringList arguments = liteEdition ? LiteArguments(keys, term) : FullArguments(keys, term);
  if (!arguments.isEmpty() && courseId != 0) arguments.push_back(Arg("-cId={}", QString::number(courseId)));
  return arguments;
}
