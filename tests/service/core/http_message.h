#pragma once

#include <json/value.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/service/core/connection.h"

namespace service {

// One part of a multipart/form-data body.
struct FormPart {
  std::string file_name;
  std::string contents;
};

struct Request {
  std::string method;
  bool tls = false;
  std::string host;                            // Without the port.
  std::string path;                            // As sent, without the query.
  std::string query;                           // As sent.
  std::map<std::string, std::string> headers;  // By their names in lower case.
  std::string body;

  // Each of these is empty where the request has none.
  std::string Header(const std::string& name) const;
  std::string Cookie(const std::string& name) const;
  // Decoded, from the query or else from a URL-encoded body.
  std::string Parameter(const std::string& name) const;
  std::map<std::string, FormPart> FormParts() const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // If set, runs after head and body are sent, outside the service's lock, and the connection ends with it. The head
  // then has only the Content-Length that `headers` gives. For answers that are slow, cut short, endless or not HTTP
  // any more.
  std::function<void(Connection&)> then;

  static Response Status(int status, std::string body = {});
  static Response Content(std::string type, std::string body);
  static Response Html(std::string body);
  static Response Json(const ::Json::Value& value);
  static Response Redirect(std::string location);
  // Closes the connection without an answer.
  static Response Hangup();
  // Never answers.
  static Response Stall();
};

// Nothing if the connection has ended or what came is not HTTP.
std::optional<Request> ReadRequest(Connection& connection);

// Whether the connection can carry another request.
bool WriteResponse(Connection& connection, const Request& request, const Response& response);

}  // namespace service
