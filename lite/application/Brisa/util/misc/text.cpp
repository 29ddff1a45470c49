/*
 * Holds independent helpers that search text for URLs and turn numbers, colours, enum values and
 * JSON members into strings. Both URL functions rest on FindUrl: ContainsUrl reports one hit from
 * a limited stretch, while GetContainUrlIndexList walks the whole text. No function keeps state
 * between calls.
 */
#include "lite/application/Brisa/util/misc/text.h"

#include <QColor>
#include <numeric>

#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace Zuz::Misc {
namespace {

constexpr int kUrlSearchRange = 300;
constexpr char16_t kLastAscii = 127;

bool StartsWithUrl(QStringView text) {
  constexpr QStringView kMarkers[] = {u"www.", u"http://", u"https://", u"quillon://", u"ftp://"};
  return std::ranges::any_of(kMarkers, [&](QStringView marker) { return text.startsWith(marker); });
}

// The first URL that begins at `from` or later, and before `limit`.
std::optional<UrlLengthInfo> FindUrl(const QString& text, int from, int limit) {
  // A negative `from` counts as 0. The limit binds only where a URL starts; its end may lie beyond
  // it.
  for (int start = std::max(from, 0); start < std::min(limit, text.size()); ++start) {
    if (!StartsWithUrl(QStringView(text).mid(start))) continue;
    int end = start;
    while (end + 1 < text.size() && text[end + 1].unicode() <= kLastAscii) ++end;
    return UrlLengthInfo{start, end};
  }
  return std::nullopt;
}

}  // namespace

bool ContainsUrl(const QString& text, int& start, int& end, int from) {
  const auto url = from < text.size() ? FindUrl(text, from, from + kUrlSearchRange) : std::nullopt;
  // Without a hit, `start` and `end` keep the values that the caller gave them.
  if (!url) return false;
  start = url->start;
  end = url->end;
  return true;
}

bool GetContainUrlIndexList(const QString& text, std::vector<UrlLengthInfo>& urls) {
  const size_t before = urls.size();
  int from = 0;
  while (const auto url = FindUrl(text, from, text.size())) {
    urls.push_back(*url);
    // Going on behind the last character found makes each round advance, so the loop ends. Hits
    // are appended, and entries already in the list stay.
    from = url->end + 1;
  }
  return urls.size() > before;
}

int GetParamValuePos(const QString& key, const QString& text) {
  const int index = text.indexOf(key);
  // For the key "id=" in "a?id=7" the index is 2 and the result 5, the position of the 7. Only the
  // first occurrence counts.
  return index < 0 ? index : index + key.size();
}

// Reads the decimal digits from the left in groups of four, each with its own unit. 10050 gives
// 一万零五十: the two zeros before the 5 become one 零, and the last zero is not read. 10 gives 一十, with
// the leading 一 kept.
QString NumberToChineseNum(quint32 number) {
  constexpr const char* kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  constexpr const char* kPlaceUnits[] = {"", "十", "百", "千"};
  constexpr const char* kGroupUnits[] = {"", "万", "亿"};
  constexpr int kGroupSize = std::size(kPlaceUnits);
  if (number == 0) return kDigits[0];

  const std::string digits = std::to_string(number);
  QString text;
  bool zeroPending = false;
  bool groupHasDigit = false;
  // A quint32 has at most ten digits, so `place` is at most 9 and the group index at most 2, the
  // last entry of kGroupUnits.
  int place = digits.size();
  for (const char digit : digits) {
    --place;
    if (digit == '0') {
      zeroPending = true;
    } else {
      // A zero is written only once a later digit follows it, which merges runs of zeros and drops
      // those at the end.
      if (std::exchange(zeroPending, false)) text += kDigits[0];
      text += kDigits[digit - '0'];
      text += kPlaceUnits[place % kGroupSize];
      groupHasDigit = true;
    }
    // A group of zeros alone gets no unit and leaves the zero pending: 100000005 becomes 一亿零五.
    // After a group with digits the pending zero is cleared, so 105000 becomes 一十万五千.
    if (place % kGroupSize == 0 && std::exchange(groupHasDigit, false)) {
      text += kGroupUnits[place / kGroupSize];
      zeroPending = false;
    }
  }
  return text;
}

// std::gcd would return the other number when one is 0, hence the test.
quint32 GetGreatestComDivisor(quint32 a, quint32 b) { return a && b ? std::gcd(a, b) : 0; }

bool GetStringFromJson(const Json::Value& object, const std::string& key, QString& text) {
  const auto member = platform::JsonGet<std::string>(object, key);
  if (member) text = QString::fromStdString(*member);
  return member.has_value();
}

QString QColorToHexString(const QColor& colour) {
  return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

QString GetLoginTypeDec(LoginType type) {
  constexpr const char* kNames[] = {"PCZoq", "androidApp", "iOSApp", "Web", "PC", "unknow", "androidApp"};
  // The cast turns a negative value into a huge one, so one comparison covers both ends. Names are
  // indexed by the enum's value and must keep its order.
  return kNames[static_cast<size_t>(type) < std::size(kNames) ? type : kLoginUnknown];
}

QString PellixCallbackTypeToString(PellixCallbackType type) {
  constexpr const char* kNames[] = {"CALLBACK_BEGIN",
                                    "WM_ON_LOGIN",
                                    "WM_ON_LOGOUT",
                                    "WM_ON_START_CONTEXT",
                                    "WM_ON_ENTER_ROOM",
                                    "WM_ON_EXIT_ROOM",
                                    "WM_ON_ENDPOINTS_UPDATE_INFO",
                                    "WM_ON_REQUEST_VIEW_LIST",
                                    "WM_ON_CANCEL_ALL_VIEW",
                                    "WM_ON_MIC_OPERATION",
                                    "WM_ON_PLAYER_OPERATION",
                                    "WM_ON_SCREEN_SHARE_SEND_OPERATION",
                                    "WM_ON_ACCOMPANY_OPERATION",
                                    "WM_ON_CAMERA_OPERATION",
                                    "WM_ON_MEDIA_FILE_OPEN_OPERATION",
                                    "WM_ON_CAMERA_CHANGE",
                                    "WM_ENDPOINT_MENU_ITEM",
                                    "WM_ON_AUDIO_DEVICE_DETECT",
                                    "WM_ON_CHANGE_AUTH_COMPLETE",
                                    "WM_ON_CHANGE_ROLE",
                                    "WM_TEST_UI_MSG",
                                    "WM_SWITCH_ROOM_COMPLETE",
                                    nullptr,
                                    "CALLBACK_END"};
  // The range 3144 to 3167 needs 24 entries. The null entry holds the place of 3166, so that the
  // last name still lands on 3167.
  static_assert(std::size(kNames) == CALLBACK_END - CALLBACK_BEGIN + 1);
  // The index is the distance from CALLBACK_BEGIN: 3145 gives entry 1, "WM_ON_LOGIN". Values
  // outside the range and the null entry both end as "Invelid".
  const char* name = type >= CALLBACK_BEGIN && type <= CALLBACK_END ? kNames[type - CALLBACK_BEGIN] : nullptr;
  return ZUZ_CHECK(name) ? name : "Invelid";
}

}  // namespace Zuz::Misc
