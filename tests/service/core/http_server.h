#pragma once

#include <deque>
#include <filesystem>
#include <mutex>

#include "tests/service/core/authority.h"
#include "tests/service/core/http_message.h"
#include "tests/service/core/listener.h"

namespace service {

// Plays every web site on one port: as a proxy (plain and CONNECT) or directly, with or without TLS.
//
// Hosts and paths are given as shell patterns ("*", "/files/*"). All methods may be called from any thread. Handlers
// run on the connection's thread, holding the service's lock.
class HttpServer {
 public:
  using Handler = std::function<Response(const Request&)>;

  HttpServer(Authority& authority, std::recursive_mutex& lock);

  uint16_t port() const { return listener_.port(); }

  // Of the routes that match a request the newest answers, so a test can replace a feature's. With none it is 404.
  void Route(std::string host, std::string path, Handler handler);
  // Serves the files below a folder, whole or in ranges, at `prefix`, which ends in "/".
  void ServeFolder(std::string host, const std::string& prefix, const std::filesystem::path& folder);

  // Gives this answer to the next `times` matching requests, ahead of any route. Scripts are used in the order given.
  void Script(std::string host, std::string path, Response response, int times = 1);
  // Presents the certificate of another name to clients that ask for this host.
  void Misname(std::string host, std::string certified_name);
  // While down, it cuts every connection and records nothing.
  void SetDown(bool down);

  // The latest matching requests, oldest first.
  std::vector<Request> Requests(const std::string& host = "*", const std::string& path = "*") const;

  // As if the request had arrived: for a handler that passes one on.
  Response Answer(const Request& request);

 private:
  struct Pattern {
    std::string host;
    std::string path;
    bool Matches(const Request& request) const;
  };
  struct Scripted {
    Pattern pattern;
    Response response;
    int times;
  };

  void Serve(Connection& connection);
  bool StartTlsIfOffered(Connection& connection, const std::string& host);

  Authority& authority_;
  std::recursive_mutex& lock_;
  std::deque<std::pair<Pattern, Handler>> routes_;
  std::deque<Scripted> scripts_;
  std::map<std::string, std::string> misnamed_;
  std::deque<Request> recorded_;
  bool down_ = false;
  Listener listener_;
};

}  // namespace service
