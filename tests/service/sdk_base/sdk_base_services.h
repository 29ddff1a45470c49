#pragma once

#include "tests/service/sdk_base/sdk_downloads.h"
#include "tests/service/sdk_base/sdk_events.h"
#include "tests/service/sdk_base/sdk_logs.h"
#include "tests/service/sdk_base/sdk_rerouter.h"
#include "tests/service/sdk_base/time_server.h"

namespace service {

// Everything that the real-time SDK's base services talk to.
struct SdkBaseServices {
  explicit SdkBaseServices(LocalService& service) {
    service.Use<SdkLogs>();
    service.Use<SdkEvents>();
    service.Use<SdkDownloads>();
    service.Use<SdkRerouter>();
    service.Use<TimeServer>();
  }
};

}  // namespace service
