#include "rtc/sdk/wavo/pipeline/room_context.h"

#include "rtc/wavo/engine.h"

namespace mistra::wavo {

void RoomContext::NotifyMonitorEvent(::wavo::EventReport report) const {
  runner->RunOrPost(task::BindWeak(engine, &::wavo::Engine::AddMonitorEvent, std::move(report)));
}

void RoomContext::NotifyKeyPathPoint(::wavo::KeyPathPoint point) const {
  runner->RunOrPost(task::BindWeak(engine, &::wavo::Engine::AddKeyPathPoint, std::move(point)));
}

void RoomContext::LogEvent(LogMessageLevel level, std::string_view label, std::string_view text,
                           std::source_location where) const {
  LogMessage(where.file_name(), static_cast<int>(where.line()), level, logger, nullptr, true)
      .Write(Format("[{}]|wavo_api {}", label, text));
}

}  // namespace mistra::wavo
