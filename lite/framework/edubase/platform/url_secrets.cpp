#include "lite/framework/edubase/platform/url_secrets.h"

#include <QRegularExpression>

namespace BaseLib::PlatformUtil {

QString MaskUrlSecrets(QString url) {
  // "%3D" is the equals sign of a command that travels inside another URL's query.
  static const QRegularExpression kSecret("((?:psw|uidA2|a2_ticket|tep-token)(?:=|%3D))[^&]*",
                                          QRegularExpression::CaseInsensitiveOption);
  return url.replace(kSecret, "\\1***");
}

}  // namespace BaseLib::PlatformUtil
