#include "lite/framework/edubase/platform/login_keys.h"

#include <QRegularExpression>

namespace BaseLib::PlatformUtil {

QString MaskLoginKeys(QString text) {
  static const QString kName = R"((?:key|ticket|token|sig|psw|passw|cookie|a2)\w{0,16})";
  // The quotes of JSON inside a JSON string come with backslashes. Either value ends at the quote that it began with.
  static const QRegularExpression kMember("(" + kName + R"((\\*+")\s*:\s*\2).*?(?:(?<!\\)(\2)|$))",
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kPair("(" + kName + R"((?:=|%3D))[^&;"\s\\]*)",
                                        QRegularExpression::CaseInsensitiveOption);
  return text.replace(kMember, R"(\1***\3)").replace(kPair, R"(\1***)");
}

}  // namespace BaseLib::PlatformUtil
