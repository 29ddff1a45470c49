/*
 * Answers the two time commands, "NtpReq" with the current time in milliseconds and "NtpReport"
 * with a plain success. A test can shift the clock through offset_ms, which is atomic and read on
 * each request.
 */
#include "tests/service/delivery/server_clock.h"

#include "lite/application/eduproto/proto/ntp.pb.h"
#include "tests/service/messaging/commands.h"

namespace service {

ServerClock::ServerClock(LocalService& service) {
  namespace ntp = com::quillon::zuz::d12::pb::ntpserver;
  auto& commands = service.Use<Commands>();
  commands.HandleMessage<ntp::NtpReqData>("NtpReq", [this](uint64_t, const ntp::NtpReqData& request) {
    // An offset of 5000 puts the service five seconds ahead of the machine.
    const auto now = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1) + offset_ms;
    ntp::NtpResData reply;
    reply.set_uint64_client_tick_time_1(request.uint64_client_tick_time_1());
    reply.set_uint64_client_time_1(request.uint64_client_time_1());
    reply.set_uint64_server_time_2(now);
    // Both server times come from one reading, so the reply shows no processing time.
    reply.set_uint64_server_time_3(now);
    return reply;
  });
  commands.HandleMessage<ntp::NtpReportReqData>("NtpReport", [](uint64_t, const auto&) {
    ntp::NtpReportResData reply;
    reply.set_rcode(0);
    return reply;
  });
}

}  // namespace service
