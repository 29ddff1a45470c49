#include "tests/service/core/http_server.h"

#include <fnmatch.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/service/core/text.h"

namespace service {
namespace {

namespace fs = std::filesystem;

// The program runs for as long as a class does, so the record has an end.
constexpr size_t kMostRecorded = 10'000;
constexpr int kNotFound = 404;
constexpr int kHandlerFailed = 500;

std::string ContentType(const fs::path& file) {
  static const std::map<fs::path, std::string> kTypes = {
      {".css", "text/css"},          {".html", "text/html; charset=utf-8"},
      {".jpg", "image/jpeg"},        {".js", "text/javascript; charset=utf-8"},
      {".json", "application/json"}, {".pdf", "application/pdf"},
      {".png", "image/png"},         {".svg", "image/svg+xml"},
  };
  const auto found = kTypes.find(file.extension());
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

Response FileBelow(const fs::path& folder, const fs::path& name) {
  if (name.is_absolute() || std::ranges::count(name, fs::path("..")) > 0) return Response::Status(kNotFound);
  const fs::path file = fs::is_directory(folder / name) ? folder / name / "index.html" : folder / name;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Response::Status(kNotFound);
  std::ostringstream contents;
  contents << in.rdbuf();
  return Response::Content(ContentType(file), std::move(contents).str());
}

// Knows the forms "bytes=first-last" and "bytes=first-"; any other gets the whole file.
Response CutToRange(Response file, const std::string& range) {
  constexpr int kPartialContent = 206;
  constexpr int kRangeNotSatisfiable = 416;
  const long long size = std::ssize(file.body);
  long long first = -1;
  long long last = size;
  std::sscanf(range.c_str(), "bytes=%18lld-%18lld", &first, &last);
  if (file.status == kNotFound || first < 0 || last < first) return file;
  if (first >= size) return Response::Status(kRangeNotSatisfiable);
  last = std::min(last, size - 1);
  file.status = kPartialContent;
  file.body = file.body.substr(first, last - first + 1);
  file.headers.emplace_back("Content-Range",
                            "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
  return file;
}

}  // namespace

bool HttpServer::Pattern::Matches(const Request& request) const {
  return fnmatch(host.c_str(), request.host.c_str(), 0) == 0 && fnmatch(path.c_str(), request.path.c_str(), 0) == 0;
}

HttpServer::HttpServer(Authority& authority, std::recursive_mutex& lock)
    : authority_(authority), lock_(lock), listener_([this](Connection& connection) { Serve(connection); }) {}

void HttpServer::Route(std::string host, std::string path, Handler handler) {
  const std::lock_guard lock(lock_);
  routes_.emplace_front(Pattern{std::move(host), std::move(path)}, std::move(handler));
}

void HttpServer::ServeFolder(std::string host, const std::string& prefix, const fs::path& folder) {
  Route(std::move(host), prefix + '*', [folder, start = prefix.size()](const Request& request) {
    return CutToRange(FileBelow(folder, PercentDecoded(request.path.substr(start))), request.Header("range"));
  });
}

void HttpServer::Script(std::string host, std::string path, Response response, int times) {
  const std::lock_guard lock(lock_);
  scripts_.push_back({{std::move(host), std::move(path)}, std::move(response), times});
}

void HttpServer::Misname(std::string host, std::string certified_name) {
  const std::lock_guard lock(lock_);
  misnamed_[std::move(host)] = std::move(certified_name);
}

void HttpServer::SetDown(bool down) {
  const std::lock_guard lock(lock_);
  down_ = down;
  if (down) listener_.DropConnections();
}

std::vector<Request> HttpServer::Requests(const std::string& host, const std::string& path) const {
  const std::lock_guard lock(lock_);
  std::vector<Request> matching;
  std::ranges::copy_if(recorded_, std::back_inserter(matching),
                       std::bind_front(&Pattern::Matches, Pattern{host, path}));
  return matching;
}

void HttpServer::Serve(Connection& connection) {
  if (const std::lock_guard lock(lock_); down_) return;
  bool open = StartTlsIfOffered(connection, "127.0.0.1");
  while (open) {
    const auto request = ReadRequest(connection);
    if (!request) return;
    if (request->method == "CONNECT") {
      open = connection.Write("HTTP/1.1 200 Connection established\r\n\r\n") &&
             StartTlsIfOffered(connection, request->host);
    } else {
      open = WriteResponse(connection, *request, Answer(*request));
    }
  }
}

bool HttpServer::StartTlsIfOffered(Connection& connection, const std::string& host) {
  return !connection.OffersTls() || connection.AcceptTls(authority_, [&](const std::string& asked) {
    const std::lock_guard lock(lock_);
    const std::string& name = asked.empty() ? host : asked;
    return misnamed_.contains(name) ? misnamed_[name] : name;
  });
}

Response HttpServer::Answer(const Request& request) {
  const std::lock_guard lock(lock_);
  if (down_) return Response::Hangup();
  if (recorded_.size() == kMostRecorded) recorded_.pop_front();
  recorded_.push_back(request);

  for (Scripted& script : scripts_) {
    if (script.times > 0 && script.pattern.Matches(request)) {
      --script.times;
      return script.response;
    }
  }
  for (const auto& [pattern, handler] : routes_) {
    if (!pattern.Matches(request)) continue;
    try {
      return handler(request);
    } catch (const std::exception& error) {
      return Response::Status(kHandlerFailed, error.what());
    }
  }
  return Response::Status(kNotFound);
}

}  // namespace service
