/*
 * Checks how the teacher's client applies the limits that the service returns to its periodic
 * quality reports. The test waits for a first report, changes the reply under the service's lock,
 * and then follows the new values through the change event, the limiter's getter and the video
 * filter. Last, it switches the control off and checks that later replies no longer change
 * anything.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Limiter = IClassRoomOperateLimiterForTeacherCoreController;

// The teacher's client reports at once on entering and then on the server's interval.
class OperateLimiterTest : public HandsTest {
 protected:
  size_t Reports() {
    auto lock = service_.Lock();
    return service_.Use<service::LiveQos>().reports.size();
  }
  Limiter& limiter() { return *classroom->FindController<Limiter>(); }
};

TEST_F(OperateLimiterTest, TheServersLimitsAreAppliedAndBoundedWhereTheyMustBe) {
  ASSERT_TRUE(WaitFor([&] { return Reports() >= 1; }));
  {
    // The block releases the lock before the waits below, during which the service must record
    // further reports.
    auto lock = service_.Lock();
    auto& reply = service_.Use<service::LiveQos>().reply;
    reply.Clear();
    reply.set_max_mic_cnt(4);
    // The values probe the bounds: 181 s comes out as 30000 ms, while 1 s for the media stream is
    // kept as 1000 ms.
    reply.set_in_room_heartbeat_timeout(181);
    reply.set_media_stream_heartbeat_timeout(1);
    reply.set_aux_bitrate_coefficient(200);
    reply.set_main_bitrate_coefficient(10);
    reply.set_qos_pooling_timeout(1);
    const auto& first = service_.Use<service::LiveQos>().reports.front();
    EXPECT_EQ(first.uid(), static_cast<int64_t>(Directory::kTeacher));
    EXPECT_TRUE(first.has_main_send_frame_rate());
    EXPECT_FALSE(first.has_main_gop());
  }
  std::vector<Limiter::Evt_LiveQosChanged> seen;
  classroom->Listen<Limiter::Evt_LiveQosChanged>(
      [&](const Limiter::Evt_LiveQosChanged& event) { seen.push_back(event); });
  // A report already on its way may still bring the old limits.
  ASSERT_TRUE(WaitFor([&] { return !seen.empty() && seen.back().maxMicCount == 4; }));
  EXPECT_EQ(seen.back().maxMicCount, 4);
  EXPECT_EQ(seen.back().inRoomHeartbeatMs, 30000);
  EXPECT_EQ(seen.back().mediaStreamHeartbeatMs, 1000);
  EXPECT_EQ(limiter().GetMaxMicNumber(), 4);
  // The filter keeps 1.5 and 0.3 of 2.0 and 0.1.
  EXPECT_FLOAT_EQ(controller->GetQosFilterNN()->GetAvgVideoStreemCoefficient(), 0.9f);
  // The new interval of 1 s brings the next reports soon.
  const size_t before = Reports();
  ASSERT_TRUE(WaitFor([&] { return Reports() >= before + 2; }));

  // Switching off raises the limit to 6 and fires the event within the call.
  limiter().FoceDisableControl();
  EXPECT_EQ(limiter().GetMaxMicNumber(), 6);
  EXPECT_EQ(seen.back().maxMicCount, 6);
  const size_t events = seen.size();
  // Reports go on, and their replies still carry 4, yet no further event may follow.
  ASSERT_TRUE(WaitFor([&] { return Reports() >= before + 4; }));
  EXPECT_EQ(seen.size(), events);
}

}  // namespace
