/*
 * Checks a report's sender against the course's teacher, then its required fields, and only then
 * appends it to `reports` and echoes its sequence number.
 */
#include "tests/service/classroom/stream_reports.h"

namespace service {

StreamReports::StreamReports(LocalService& service) {
  service.Use<Commands>().HandleMessage<zuz_live_stream::ReportLiveStreamReq>(
      "ReportLiveStream", [this, &service](uint64_t uin, const zuz_live_stream::ReportLiveStreamReq& request) {
        // Only the teacher of a known class reports, about that class's room.
        const Course* course = service.directory().FindCourse(static_cast<uint32_t>(request.term_id()));
        if (!course || course->teacher != uin) return Reply{codec::QAPP_EC_NO_RIGHT, "not the teacher of the class"};
        // Presence counts, not the value: an event_seq explicitly set to 0 passes, one left out is
        // refused and not recorded.
        if (!request.has_event_seq() || !request.has_event_type())
          return Reply{codec::QAPP_EC_PARAMS_INVALID, "event_seq and event_type are required"};
        reports.push_back(request);
        zuz_live_stream::ReportLiveStreamRsp reply;
        reply.set_err_code(0);
        reply.set_event_seq(request.event_seq());
        return Reply::Of(reply);
      });
}

}  // namespace service
