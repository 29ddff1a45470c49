#pragma once

#include <QString>
#include <string>
#include <vector>

class QColor;
namespace Json {
class Value;
}

namespace Zuz {
enum LoginType : int {
  kLoginPCZoq = 0,
  kLoginAndroid = 1,
  kLoginIOS = 2,
  kLoginWeb = 3,
  kLoginPC = 4,
  kLoginUnknown = 5,
  kLoginAndroidApp = 6
};
}
enum PellixCallbackType : int { CALLBACK_BEGIN = 3144, CALLBACK_END = 3167 };

// Any thread.
namespace Zuz::Misc {

// The indexes of a URL's first and last character.
struct UrlLengthInfo {
  int start = 0;
  int end = 0;
  bool operator==(const UrlLengthInfo&) const = default;
};

// Finds the first URL that begins within 300 characters of `from`. Only a character outside ASCII ends one.
bool ContainsUrl(const QString& text, int& start, int& end, int from);
bool GetContainUrlIndexList(const QString& text, std::vector<UrlLengthInfo>& urls);

// The index just after the key, or -1.
int GetParamValuePos(const QString& key, const QString& text);
QString NumberToChineseNum(quint32 number);
// 0 when either is.
quint32 GetGreatestComDivisor(quint32 a, quint32 b);
bool GetStringFromJson(const Json::Value& object, const std::string& key, QString& text);
// "#RRGGBB", or "#AARRGGBB" unless it is opaque.
QString QColorToHexString(const QColor& colour);
QString GetLoginTypeDec(LoginType type);
QString PellixCallbackTypeToString(PellixCallbackType type);

}  // namespace Zuz::Misc
