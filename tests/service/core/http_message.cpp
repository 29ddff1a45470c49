#include "tests/service/core/http_message.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr int kNoAnswer = 0;
constexpr int kNoContent = 204;
constexpr int kFound = 302;
constexpr int kNotModified = 304;
// Larger bodies are taken for a flood, and end the connection.
constexpr size_t kLargestBody = size_t{1} << 30;

// A body or chunk size, which must be all digits in `base`; an empty header means no body.
std::optional<size_t> ParseSize(std::string_view text, int base) {
  size_t size = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, size, base);
  if (text.empty() || error != std::errc() || last != end || size > kLargestBody) return std::nullopt;
  return size;
}

// The value of `name` in a list such as "a=1; b=2".
std::optional<std::string> FindPair(std::string_view list, std::string_view separator, const std::string& name) {
  for (std::string_view pair : Split(list, separator)) {
    pair = Trimmed(pair);
    if (pair.starts_with(name + '=')) return std::string(pair.substr(name.size() + 1));
  }
  return std::nullopt;
}

std::string Attribute(std::string_view header, const std::string& name) {
  const std::string value = FindPair(header, ";", name).value_or("");
  return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

std::string HostWithoutPort(std::string_view authority) {
  if (authority.starts_with('[')) return std::string(authority.substr(1, authority.find(']') - 1));
  return Lowered(authority.substr(0, authority.find(':')));
}

// A target is "host:port" for CONNECT, a whole URL when sent to a proxy, else a path.
void SetTarget(Request& request, std::string_view target) {
  constexpr std::string_view kScheme = "http://";
  request.host = HostWithoutPort(request.Header("host"));
  if (!target.starts_with('/')) {
    if (target.starts_with(kScheme)) target.remove_prefix(kScheme.size());
    const std::string_view authority = target.substr(0, target.find_first_of("/?"));
    request.host = HostWithoutPort(authority);
    target.remove_prefix(authority.size());
  }
  const size_t mark = target.find('?');
  request.path = target.substr(0, mark);
  if (request.path.empty()) request.path = "/";
  if (mark != target.npos) request.query = target.substr(mark + 1);
}

bool ReadHeaders(Connection& connection, Request& request) {
  while (const auto line = connection.ReadLine()) {
    if (line->empty()) return true;
    const size_t colon = line->find(':');
    if (colon == line->npos) return false;
    request.headers[Lowered(line->substr(0, colon))] = Trimmed(line->substr(colon + 1));
  }
  return false;
}

std::optional<std::string> ReadChunkedBody(Connection& connection) {
  std::string body;
  while (const auto line = connection.ReadLine()) {
    const auto size = ParseSize(Trimmed(std::string_view(*line).substr(0, line->find(';'))), 16);
    if (!size || body.size() + *size > kLargestBody) break;
    const auto chunk = connection.Read(*size);
    if (!chunk || !connection.ReadLine()) break;
    if (chunk->empty()) return body;
    body += *chunk;
  }
  return std::nullopt;
}

}  // namespace

std::string Request::Header(const std::string& name) const {
  const auto found = headers.find(Lowered(name));
  return found == headers.end() ? "" : found->second;
}

std::string Request::Cookie(const std::string& name) const {
  return FindPair(Header("cookie"), ";", name).value_or("");
}

std::string Request::Parameter(const std::string& name) const {
  auto value = FindPair(query, "&", name);
  if (!value) value = FindPair(body, "&", name).value_or("");
  std::ranges::replace(*value, '+', ' ');
  return PercentDecoded(*value);
}

std::map<std::string, FormPart> Request::FormParts() const {
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  std::map<std::string, FormPart> parts;
  const std::string text = "\r\n" + body;
  for (std::string_view part : Split(text, "\r\n--" + Attribute(Header("content-type"), "boundary"))) {
    const size_t end_of_head = part.find(kBlankLine);
    if (end_of_head == part.npos) continue;
    for (std::string_view line : Split(part.substr(0, end_of_head), "\r\n")) {
      if (!Lowered(line).starts_with("content-disposition:")) continue;
      parts[Attribute(line, "name")] = {Attribute(line, "filename"),
                                        std::string(part.substr(end_of_head + kBlankLine.size()))};
    }
  }
  return parts;
}

Response Response::Status(int status, std::string body) { return {.status = status, .body = std::move(body)}; }

Response Response::Content(std::string type, std::string body) {
  return {.headers = {{"Content-Type", std::move(type)}}, .body = std::move(body)};
}

Response Response::Html(std::string body) { return Content("text/html; charset=utf-8", std::move(body)); }

Response Response::Json(const ::Json::Value& value) {
  return Content("application/json; charset=utf-8", JsonText(value));
}

Response Response::Redirect(std::string location) { return {kFound, {{"Location", std::move(location)}}}; }

Response Response::Hangup() {
  return {.status = kNoAnswer, .then = [](Connection&) {}};
}

Response Response::Stall() {
  return {.status = kNoAnswer, .then = [](Connection& connection) { connection.Pause(std::chrono::hours(24)); }};
}

std::optional<Request> ReadRequest(Connection& connection) {
  const std::string line = connection.ReadLine().value_or("");
  const auto words = Split(line, " ");
  Request request{.method = std::string(words[0]), .tls = connection.is_tls()};
  if (words.size() != 3 || !words[2].starts_with("HTTP/") || !ReadHeaders(connection, request)) return std::nullopt;
  SetTarget(request, words[1]);

  if (Lowered(request.Header("expect")) == "100-continue") connection.Write("HTTP/1.1 100 Continue\r\n\r\n");
  std::optional<std::string> body;
  if (request.Header("transfer-encoding") == "chunked") {
    body = ReadChunkedBody(connection);
  } else if (const std::string length = request.Header("content-length"); length.empty()) {
    body.emplace();
  } else if (const auto size = ParseSize(length, 10)) {
    body = connection.Read(*size);
  }
  if (!body) return std::nullopt;
  request.body = std::move(*body);
  return request;
}

bool WriteResponse(Connection& connection, const Request& request, const Response& response) {
  if (response.status != kNoAnswer) {
    std::string text = fmt::format("HTTP/1.1 {} {}\r\n", response.status, response.status == 200 ? "OK" : "Status");
    for (const auto& [name, value] : response.headers) text += fmt::format("{}: {}\r\n", name, value);
    if (!response.then && response.status != kNoContent && response.status != kNotModified) {
      text += fmt::format("Content-Length: {}\r\n", response.body.size());
    }
    text += "\r\n";
    if (request.method != "HEAD") text += response.body;
    if (!connection.Write(text)) return false;
  }
  if (response.then) response.then(connection);
  return !response.then && Lowered(request.Header("connection")) != "close";
}

}  // namespace service
