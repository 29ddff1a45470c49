#pragma once

#include "tests/service/local_service.h"

namespace service {

// The proxy to which an SDK environment may re-route its requests. It passes each on to the host that it names.
class SdkRerouter {
 public:
  explicit SdkRerouter(LocalService& service) {
    service.http().Route("sdkproxy*.quillon.test", "*", [&service](Request request) {
      request.host = request.Header("x-wavo-real-host");
      if (request.host.empty() || request.Header("x-wavo-sdkappid").empty()) return Response::Status(403);
      request.headers.erase("x-wavo-real-host");
      return service.http().Answer(request);
    });
  }
};

}  // namespace service
