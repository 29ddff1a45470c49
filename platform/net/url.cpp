/*
 * Splits URLs into parts with libcurl's parser, joins them again, and converts query strings to
 * and from lists of parameters. Parse leaves percent escapes as they are, so ToString can put the
 * parts back unchanged; ParseQuery decodes names and values only after splitting. A missing port
 * is 0, which ToString leaves out and EffectivePort replaces with the scheme's usual one.
 */
#include "platform/net/url.h"

#include <curl/urlapi.h>

#include <algorithm>
#include <memory>

#include "platform/base/encoding.h"
#include "platform/base/text.h"

namespace platform::net {
namespace {

// The names are in lower case to match the scheme as Parse stores it.
constexpr std::pair<std::string_view, uint16_t> kUsualPorts[] = {
    {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"rtmp", 1935}, {"rtmps", 443}, {"ftp", 21}};

// A part that is absent comes back empty, just like one that is present but empty. The text
// belongs to libcurl's allocator and must go back through curl_free.
std::string Piece(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return {};
  std::string piece = text;
  curl_free(text);
  return piece;
}

std::string DecodeParameter(std::string_view text) {
  std::string spaced(text);
  // Has to come before the decoding, or an escaped plus would turn into a space as well: "a+b%2Bc"
  // becomes "a b+c".
  std::ranges::replace(spaced, '+', ' ');
  return PercentDecode(spaced);
}

}  // namespace

Result<Url> Url::Parse(std::string_view text) {
  // libcurl takes a C string and would silently ignore everything after the zero byte.
  if (text.find('\0') != std::string_view::npos) return Failure{"malformed URL: it holds a zero byte"};
  const std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
  // The flags admit schemes that libcurl cannot transfer itself and keep paths such as "/a/../b"
  // as written.
  const CURLUcode code =
      curl_url_set(parsed.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
  if (code != CURLUE_OK) return Failure{std::string("malformed URL: ") + curl_url_strerror(code)};

  Url url{.scheme = ToLower(Piece(parsed.get(), CURLUPART_SCHEME)),
          .user = Piece(parsed.get(), CURLUPART_USER),
          .password = Piece(parsed.get(), CURLUPART_PASSWORD),
          .host = Piece(parsed.get(), CURLUPART_HOST),
          .port = ParseNumber<uint16_t>(Piece(parsed.get(), CURLUPART_PORT)).value_or(0),
          .path = Piece(parsed.get(), CURLUPART_PATH),
          .query = Piece(parsed.get(), CURLUPART_QUERY),
          .fragment = Piece(parsed.get(), CURLUPART_FRAGMENT)};
  // libcurl returns an IPv6 host in brackets: "[::1]" has five characters, of which the middle
  // three are kept. ToString restores the brackets when it finds a colon.
  if (url.host.starts_with('[')) url.host = url.host.substr(1, url.host.size() - 2);
  return url;
}

std::string Url::ToString() const {
  std::string text = scheme + "://" + user;
  if (!password.empty()) text += ':' + password;
  if (!user.empty() || !password.empty()) text += '@';
  text += host.find(':') == std::string::npos ? host : '[' + host + ']';
  if (port != 0) text += ':' + std::to_string(port);
  text += path;
  if (!query.empty()) text += '?' + query;
  if (!fragment.empty()) text += '#' + fragment;
  return text;
}

uint16_t Url::EffectivePort() const {
  if (port != 0) return port;
  for (const auto& [name, usual] : kUsualPorts) {
    if (name == scheme) return usual;
  }
  return 0;
}

// The first of several equal names wins. A name without a value gives an empty string, and only an
// absent one gives nullopt.
std::optional<std::string> Url::QueryValue(std::string_view name) const {
  for (const auto& [key, value] : ParseQuery(query)) {
    if (key == name) return value;
  }
  return std::nullopt;
}

QueryParameters ParseQuery(std::string_view query) {
  QueryParameters parameters;
  for (const std::string_view item : Split(query, '&')) {
    if (item.empty()) continue;
    // Only the first equals sign divides, so "k=a=b" has the value "a=b". Without one, `equals` is
    // npos and the whole item is the name.
    const size_t equals = item.find('=');
    const std::string_view value = equals == std::string_view::npos ? "" : item.substr(equals + 1);
    parameters.emplace_back(DecodeParameter(item.substr(0, equals)), DecodeParameter(value));
  }
  return parameters;
}

std::string BuildQuery(const QueryParameters& parameters) {
  std::string query;
  for (const auto& [name, value] : parameters) {
    if (!query.empty()) query += '&';
    // Encoding keeps an ampersand or equals sign inside a value from being read as a separator.
    // Every pair adds at least "=", so the emptiness test above holds for the first pair only.
    query += PercentEncode(name) + '=' + PercentEncode(value);
  }
  return query;
}

}  // namespace platform::net
