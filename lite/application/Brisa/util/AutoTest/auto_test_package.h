#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The auto-test port's wire format. Each package is UTF-8 text between two fixed markers, with no length; its text
// is pieces joined by "||$#||", and the first piece reads  tag "|" id "|-->|" payload.
namespace Zuz::AutoTestUtil {

inline constexpr char kPackageBegin[] = "[[##$$[[[[";
inline constexpr char kPackageEnd[] = "]]$$^^]]]]";
inline constexpr char kPieceSeparator[] = "||$#||";
inline constexpr char kItemSeparator[] = "|-->|";

// Takes the first whole package off the front of `buffer`, with whatever came before its start marker. An
// incomplete package stays.
std::optional<QByteArray> TakePackage(QByteArray& buffer);

struct Request {
  QString tag;
  QString id;
  QString command;
  QStringList arguments;
  bool understood = false;  // The head had its tag, id and separator.
};
Request ParseRequest(const QString& text);

// "tag|id|-->|payload", the head of a reply or notification.
QString MakeHead(const QString& tag, const QString& id, const QString& payload);
QByteArray Frame(const QByteArray& text);

// Whether the first bytes of a connection begin an HTTP request line, such as a web page's POST makes: a method in
// capitals and a space. No driver's package begins that way.
enum class HttpStart { kNo, kYes, kUndecided };
HttpStart ClassifyFirstBytes(const QByteArray& firstBytes);

}  // namespace Zuz::AutoTestUtil
