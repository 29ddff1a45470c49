/*
 * Turns a URL into its parts in three passes: Decode undoes the escapes over the whole text,
 * SplitReference cuts the result into pieces, and Parse breaks the authority into host and port
 * and the query into params. The pieces are views into Parse's local decoded string, so they are
 * copied into the Result before that string goes away. No error is reported: an absent part keeps
 * its default.
 */
#include "rtc/sdk/live/common/url_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace mistra::live {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The pieces of RFC 3986's generic syntax; each is absent or present (perhaps empty).
struct Pieces {
  std::optional<std::string_view> scheme, authority, query, fragment;
  std::string_view path;
};

Pieces SplitReference(std::string_view text) {
  Pieces pieces;
  // A colon ends a scheme only if it comes before any slash, question mark or hash and has text
  // before it; "/a:b" has no scheme.
  const size_t scheme_end = text.find_first_of(":/?#");
  if (scheme_end != std::string_view::npos && scheme_end > 0 && text[scheme_end] == ':') {
    pieces.scheme = text.substr(0, scheme_end);
    text.remove_prefix(scheme_end + 1);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    const size_t end = std::min(text.find_first_of("/?#"), text.size());
    pieces.authority = text.substr(0, end);
    text.remove_prefix(end);
  }
  // The fragment is cut off before the query is looked for, so a '?' behind the '#' does not start
  // a query.
  const size_t fragment = text.find('#');
  if (fragment != std::string_view::npos) {
    pieces.fragment = text.substr(fragment + 1);
    text = text.substr(0, fragment);
  }
  const size_t query = text.find('?');
  if (query != std::string_view::npos) {
    pieces.query = text.substr(query + 1);
    text = text.substr(0, query);
  }
  pieces.path = text;
  return pieces;
}

}  // namespace

std::string URLParser::Decode(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%') {
      if (i + 2 < text.size()) {
        decoded += static_cast<char>(16 * HexValue(text[i + 1]) + HexValue(text[i + 2]));
        i += 2;
      }
    } else {
      decoded += c;
    }
  }
  return decoded;
}

URLParser::Result URLParser::Parse(const std::string& url) const {
  Result result;
  if (url.empty()) return result;
  const std::string decoded = Decode(url);
  const Pieces pieces = SplitReference(decoded);
  if (pieces.scheme) result.scheme = *pieces.scheme;
  if (pieces.authority) {
    std::string_view host = *pieces.authority;
    // The last '@' counts, since the user part can hold one of its own once %40 is decoded.
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    std::optional<std::string_view> port;
    const size_t bracket = host.rfind(']');
    const size_t colon = host.rfind(':');
    // A colon inside brackets is part of an IPv6 address: "[::1]:80" has port 80, "[::1]" has
    // none.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    result.host = host;
    // from_chars leaves the port at 0 when no number leads the text or it overflows, and stops at
    // the first other character: "80x" gives 80.
    if (port) std::from_chars(port->data(), port->data() + port->size(), result.port);
  }
  result.path = pieces.path;
  if (pieces.query) {
    result.query = *pieces.query;
    std::string_view rest = *pieces.query;
    while (!rest.empty()) {
      const size_t end = std::min(rest.find('&'), rest.size());
      const std::string_view pair = rest.substr(0, end);
      // Steps over the '&' too; the last pair has none behind it, hence the limit.
      rest.remove_prefix(std::min(end + 1, rest.size()));
      if (pair.empty()) continue;
      const size_t equals = pair.find('=');
      // Without a '=', equals is npos and substr makes the whole pair the key, with an empty
      // value.
      const std::string_view key = pair.substr(0, equals);
      const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
      result.params[std::string(key)] = std::string(value);
    }
  }
  return result;
}

}  // namespace mistra::live
