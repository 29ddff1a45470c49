#pragma once

#include "tests/service/core/http_message.h"

namespace service {

// What the sites' CGIs answer with.
inline Response SiteResult(Json::Value result, int retcode = 0) {
  Json::Value reply;
  reply["retcode"] = retcode;
  reply["result"] = std::move(result);
  return Response::Json(reply);
}

// For a request whose cookies are missing or no longer valid.
inline Response SiteLoginExpired() { return SiteResult({}, 100000); }

}  // namespace service
