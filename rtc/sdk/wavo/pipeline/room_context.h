#pragma once

#include <source_location>

#include "platform/task/weak.h"
#include "rtc/mistra_base/log/log_message.h"
#include "rtc/mistra_base/system/platform_dispatcher.h"
#include "rtc/sdk/common/dashboard/wavo_dashboard_log_manager.h"
#include "rtc/sdk/wavo/pipeline/conversions.h"
#include "rtc/sdk/wavo/pipeline/pipeline_client.h"

namespace wavo {
class Engine;
}

namespace mistra::wavo {

// Carries events to the pipeline's client, in order. Any thread.
class ClientEvents {
 public:
  ClientEvents(std::weak_ptr<PipelineClient> client, std::shared_ptr<PlatformDispatcher> dispatcher)
      : client_(std::move(client)), dispatcher_(std::move(dispatcher)) {}

  // `Post(&PipelineClient::OnError, code, text)`, or a function that takes the client. The arguments are copied.
  template <class Method, class... Args>
  void Post(Method method, Args... args) const {
    dispatcher_->DispatchAsync(task::BindWeak(client_, std::move(method), std::move(args)...));
  }

 private:
  std::weak_ptr<PipelineClient> client_;
  std::shared_ptr<PlatformDispatcher> dispatcher_;
};

// What the streams of one pipeline report to. They keep a copy, as they may outlive it for a moment.
struct RoomContext {
  // These may come from any thread, and are dropped once the engine is gone.
  void NotifyMonitorEvent(::wavo::EventReport report) const;
  void NotifyKeyPathPoint(::wavo::KeyPathPoint point) const;

  // The online line "[label]|wavo_api text".
  void LogEvent(LogMessageLevel level, std::string_view label, std::string_view text,
                std::source_location where = std::source_location::current()) const;

  task::RunnerPtr runner;                // The pipeline's.
  task::WeakPtr<::wavo::Engine> engine;  // On that runner only.
  ClientEvents client;
  std::shared_ptr<OnlineLogger> logger;
  std::shared_ptr<dashboard::WavoDashboardLogManager> dashboard;
};

}  // namespace mistra::wavo
