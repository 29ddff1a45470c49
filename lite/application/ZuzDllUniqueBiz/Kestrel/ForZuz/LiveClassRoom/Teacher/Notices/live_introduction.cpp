/*
 * Builds the addresses that read and write the live introduction, checks the replies, measures and
 * cuts text in words, and renders a notice as rich text. GetUrl and SetUrl both go through
 * Address, with a header object from HeadInfo passed as one JSON parameter. Truncated relies on
 * WordLength, so the limit and the counter in the editor agree. No state is kept between calls;
 * each result depends on the arguments, the environment's ids and a newly generated trace id.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/Notices/live_introduction.h"

#include <json/json.h>
#include <QUrl>
#include <QUrlQuery>

#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/util/string_format.h"

namespace Zuz::LiveIntroduction {
namespace {

QString CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return QString::fromStdString(Json::writeString(builder, value));
}

QString HeadInfo(bool withToken) {
  Json::Value head;
  head["srv_appid"] = Core::GetBizAVEvnAppid();
  if (withToken) head["auth_token"] = "";
  head["cli_appid"] = Core::GetBizVideoRoomAppIDName(nullptr);
  // A new id for every call, so two addresses for the same term differ.
  head["trace_id"] = BaseLib::Base::GenerateUuidWithoutBar().toStdString();
  head["cli_info"]["cli_version"] = Core::Ver_GetProtoVer();
  return CompactJson(head);
}

// Every value percent-encoded, so that no text can add or change a parameter.
QString Address(const char* path, const std::vector<std::pair<QString, QString>>& values) {
  QString query;
  for (const auto& [key, value] : values) {
    // The first pair is led by "?", later ones by "&". A content of "a&b" becomes "content=a%26b".
    // The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
    query += (query.isEmpty() ? "?" : "&") + key + "=" + QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return CourseSiteUrl(path + query);
}

// toHtmlEscaped also turns a quotation mark into an entity, so the text can't end the attribute
// early.
QString Quoted(const QString& text) { return "\"" + text.toHtmlEscaped() + "\""; }

}  // namespace

QString GetUrl(unsigned termId) {
  return Address("/cgi-proxy/live/get_live_introduction",
                 {{"head_info", HeadInfo(false)}, {"term_id", QString::number(termId)}});
}

QString SetUrl(unsigned termId, const QString& content) {
  return Address("/cgi-proxy/live/set_live_introduction",
                 {{"head_info", HeadInfo(true)}, {"content", content}, {"term_id", QString::number(termId)}});
}

std::optional<Json::Value> ResultOf(const QString& reply) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) return std::nullopt;
  if (!root.isMember("retcode") || !root.isMember("result")) return std::nullopt;
  // The type is tested before asInt64, which throws for a value it can't convert. A "retcode"
  // given as the string "0" is refused too.
  if (!root["retcode"].isIntegral() || root["retcode"].asInt64() != 0 || !root["result"].isObject())
    return std::nullopt;
  return root["result"];
}

// "ab中" is 1 + 1 + 2 = 4 bytes, hence 2 words; one more letter makes 5 bytes and 3 words.
int WordLength(const QString& text) { return static_cast<int>((zuzQStrToGBK(text).size() + 1) / 2); }

QString Truncated(const QString& text, int words) {
  if (WordLength(text) <= words) return text;
  // Whole characters only: a surrogate pair is never split.
  int low = 0;
  int high = static_cast<int>(text.size());
  while (low < high) {
    // Binary search for the longest prefix that fits; `low` always fits. Rounding up is needed:
    // with low 4 and high 5, rounding down would give 4 again and never end. For "abcde" and 2
    // words, the prefixes of 3 and 4 letters fit and 5 doesn't, which leaves "abcd".
    const int middle = (low + high + 1) / 2;
    if (WordLength(text.left(middle)) <= words) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
  return text.left(low);
}

QString RichTextOf(const QString& caption, const QString& notice, bool joinGroup, const QString& groupNumber,
                   const QString& joinText) {
  QString rich = "<font style='font-weight:bold; color:#000000;'> " + caption.toHtmlEscaped() + "</font>";
  rich += "<style> a:link {color:#2ACDFD} </style>";
  std::vector<Misc::UrlLengthInfo> links;
  Misc::GetContainUrlIndexList(notice, links);
  const auto plain = [&](int from, int to) {
    if (to <= from) return;
    QString text = notice.mid(from, to - from);
    text.replace('\r', '\n');
    // Escaping comes before the line breaks are put in; the other way round, the "<br>" tags would
    // be shown as text.
    rich += "<font style='color:#808080;'>" + text.toHtmlEscaped().replace('\n', "<br>") + "</font>";
  };
  int at = 0;
  for (const Misc::UrlLengthInfo& link : links) {
    // `end` is the index of the link's last character, so start 3 and end 9 give 7 characters and
    // `at` moves on to 10. A link that overlaps the previous one or runs past the text is skipped
    // and shows as plain text.
    if (link.start < at || link.end < link.start || link.end >= notice.size()) continue;
    plain(at, link.start);
    const QString address = notice.mid(link.start, link.end - link.start + 1);
    rich += "<a href = " + Quoted(address) + ">" + address.toHtmlEscaped() + "</a>";
    at = link.end + 1;
  }
  // The rest after the last link, or the whole notice if it has none.
  plain(at, static_cast<int>(notice.size()));
  quint32 group = 0;
  // The link is made from the converted number, so text that is no number, or zero, gives no link.
  if (joinGroup && Util::Convert::StringToDWordW(groupNumber, group) && group != 0) {
    rich += "<a href = " + Quoted("JoinGroupLink_" + QString::number(group)) + ">" + joinText.toHtmlEscaped() + "</a>";
  }
  return rich;
}

}  // namespace Zuz::LiveIntroduction
