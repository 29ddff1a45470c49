#include "tests/service/classroom/live_qos.h"

namespace service {

namespace qos = com::quillon::zuz::d12::pb::live_qos;

LiveQos::LiveQos(LocalService& service) {
  reply.set_max_mic_cnt(6);
  reply.set_allow_pip_video(true);
  service.Use<Commands>().HandleMessage<qos::QosCtlReq>(
      "QosCtlRequest", [this, &service](uint64_t uin, const qos::QosCtlReq& request) {
        // Only a teacher of a known class reports.
        const Course* course = service.directory().FindCourse(static_cast<uint32_t>(request.roomid()));
        if (!course || course->teacher != uin) return Reply{codec::QAPP_EC_NO_RIGHT, "not the teacher of the class"};
        reports.push_back(request);
        return Reply::Of(reply);
      });
}

}  // namespace service
