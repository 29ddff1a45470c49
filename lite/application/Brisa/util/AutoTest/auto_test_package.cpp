/*
 * Cuts packages out of a byte stream, splits their text into a request, and builds heads and
 * frames for the way back. The functions keep no state, so the caller holds the buffer between
 * reads.
 */
#include "lite/application/Brisa/util/AutoTest/auto_test_package.h"

namespace Zuz::AutoTestUtil {

std::optional<QByteArray> TakePackage(QByteArray& buffer) {
  const int begin = buffer.indexOf(kPackageBegin);
  if (begin < 0) return std::nullopt;
  const int textBegin = begin + int(sizeof kPackageBegin - 1);
  // Searching from the text's start ignores an end marker in the bytes before it. The -1 leaves
  // out the literal's closing zero byte.
  const int end = buffer.indexOf(kPackageEnd, textBegin);
  if (end < 0) return std::nullopt;
  QByteArray package = buffer.mid(textBegin, end - textBegin);
  buffer.remove(0, end + int(sizeof kPackageEnd - 1));
  return package;
}

// "t|7|-->|ExitApp||$#||x" gives tag "t", id "7", command "ExitApp" and one argument, "x".
Request ParseRequest(const QString& text) {
  Request request;
  QStringList pieces = text.split(kPieceSeparator, Qt::KeepEmptyParts);
  const QString head = pieces.takeFirst();
  request.arguments = pieces;
  const int separator = head.indexOf(kItemSeparator);
  if (separator < 0) return request;
  const QString front = head.left(separator);
  const int bar = front.indexOf('|');
  if (bar < 0) return request;
  request.tag = front.left(bar);
  request.id = front.mid(bar + 1);
  request.command = head.mid(separator + int(sizeof kItemSeparator - 1));
  request.understood = true;
  return request;
}

QString MakeHead(const QString& tag, const QString& id, const QString& payload) {
  return tag + '|' + id + kItemSeparator + payload;
}

QByteArray Frame(const QByteArray& text) { return kPackageBegin + text + kPackageEnd; }

// "POST /" is kYes at the space, "POS" is kUndecided, and eleven capitals without a space are kNo.
HttpStart ClassifyFirstBytes(const QByteArray& firstBytes) {
  constexpr int kLongestMethod = 10;  // "PROPPATCH" and its kin.
  for (int i = 0; i < firstBytes.size() && i <= kLongestMethod; ++i) {
    const char c = firstBytes[i];
    if (c == ' ') return i > 0 ? HttpStart::kYes : HttpStart::kNo;
    if (c < 'A' || c > 'Z') return HttpStart::kNo;
  }
  return firstBytes.size() > kLongestMethod ? HttpStart::kNo : HttpStart::kUndecided;
}

}  // namespace Zuz::AutoTestUtil
