/*
 * Turns a notice's plain text into rich text with links, and reads a link's target back when it is
 * clicked. Both kinds of link share one target string: a bare decimal number is a group, and
 * percent-encoded text is an address.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Student/Notices/StudentNoticeDisplayItem/notice_text.h"

#include <QUrl>
#include <vector>

#include "lite/application/Brisa/util/misc/text.h"

namespace Zuz::StudentNotices {
namespace {

constexpr char kHeading[] = "<span style=\" font-weight:600;\">【直播介绍】</span>";
constexpr char kJoinGroup[] = "加入该群";

QString Link(const QString& target, const QString& shown) {
  return " <a href = \"" + target.toHtmlEscaped() + "\">" + shown.toHtmlEscaped() + "</a>";
}

QString Plain(QString text) {
  text.replace('\r', '\n');
  // Escaping comes before the tags are put in, or the <br> would be escaped too.
  return text.toHtmlEscaped().replace('\n', "<br>");
}

}  // namespace

QString RichTextOf(const QString& text, quint32 groupUin) {
  QString rich = QString::fromUtf8(kHeading);
  std::vector<Misc::UrlLengthInfo> links;
  Misc::GetContainUrlIndexList(text, links);
  int at = 0;
  for (const Misc::UrlLengthInfo& link : links) {
    // The finder gives ascending, separate ranges; anything else is skipped rather than shown twice.
    if (link.start < at || link.end < link.start || link.end >= text.size()) continue;
    rich += Plain(text.mid(at, link.start - at));
    // The end index is inclusive: a range from 3 to 9 is 7 characters, and the plain text goes on
    // at 10.
    const QString address = text.mid(link.start, link.end - link.start + 1);
    rich += Link(QString::fromLatin1(QUrl::toPercentEncoding(address)), address);
    at = link.end + 1;
  }
  rich += Plain(text.mid(at));
  if (groupUin != 0) rich += Link(QString::number(groupUin), QString::fromUtf8(kJoinGroup));
  return rich;
}

quint32 GroupOfLink(const QString& target) {
  bool ok = false;
  const quint32 group = target.toUInt(&ok);
  // An encoded address fails to parse at its first character that is no digit, as does a number
  // beyond 32 bits.
  return ok ? group : 0;
}

QString AddressOfLink(const QString& target) { return QUrl::fromPercentEncoding(target.toUtf8()); }

}  // namespace Zuz::StudentNotices
