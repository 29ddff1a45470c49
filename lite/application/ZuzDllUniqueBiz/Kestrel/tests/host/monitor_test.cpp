/*
 * Feeds made-up room statistics to the classroom monitor and checks the data reports it sends when
 * the room is left. Samples and exits are fired as classroom events, the monitor adds the samples
 * up per kind of stream, and a completed exit turns the sums into reports. The expected numbers
 * rest on a sample standing for three seconds.
 */
#include <gmock/gmock.h>

#include <QStringList>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/WavoWarper/api/video_room_records.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

namespace {

using Room = IVideoRoomCoreController;
using testing::ElementsAre;

// Plays the teacher's tab controller: a test sets `tab` directly, and the monitor reads it through
// GetCurrentTab. The other overrides do nothing.
struct Tabs : CCoreClassControllerBase, IUIClassRoomTabControllerForTeacher {
  ClassRoomTabIndex GetCurrentTab() override { return tab; }
  bool SwitchToTab(ClassRoomTabIndex) override { return true; }
  bool IsTabJustSwitch() override { return false; }
  void PreLoadAllTab() override {}
  void EnableOrDisableCameraTab(bool) override {}
  void DisableTabControlForMs(unsigned) override {}
  ClassRoomTabIndex tab = TabScreenShare;
};

// A data report's action and its values 1 to 12, as the service received them.
struct Sent {
  std::string action;
  std::vector<long> values;
};

class Monitor : public KestrelTest {
 protected:
  Monitor() : classroom_(OpenClassRoom()) {
    // The monitor has to be in the classroom's context before events are fired, or it would miss
    // the samples.
    Zuz::Core::AddCoreController(classroom_->GetZuzContext(), "IClassRoomMonitorController");
  }

  void Sample(const ZuzRoomStatParam& record) {
    Room::Evt_RoomStateInfo event;
    // The event borrows the record, which has to live until FireEvent returns.
    event.statistics = &record;
    classroom_->FireEvent(std::move(event));
  }

  void Exit(bool complete) {
    Room::Evt_ExitRoom event;
    event.bExitComplete = complete;
    classroom_->FireEvent(std::move(event));
  }

  std::vector<Sent> Reports() {
    std::vector<Sent> reports;
    for (const QStringList& fields : DataReports("RoomAV")) {
      Sent& sent = reports.emplace_back(Sent{fields[1].toStdString(), {}});
      // Value 1 is field 5 and value 12 is field 16. Fields absent from the end of a report read
      // as 0.
      for (int value = 1; value <= 12; ++value) sent.values.push_back(fields.value(4 + value).toLong());
    }
    return reports;
  }

  static ZuzRoomStatParam Sending(uint32_t bytes, uint16_t loss, uint16_t cpu) {
    ZuzRoomStatParam record;
    record.sentBytes = bytes;
    record.upLoss = loss;
    record.appCpu = cpu;
    record.local[0] = {.streamType = 0, .frameRate = 15, .videoBitrate = 800};
    record.local[1] = {.streamType = 1, .frameRate = 15, .videoBitrate = 100};  // Small pictures do not count.
    record.local[2] = {.streamType = 2, .frameRate = 10, .videoBitrate = 0};
    return record;
  }

  CCoreClassControllerBase* classroom_;
};

TEST_F(Monitor, SumsWhatWasSentAndReceivedAndReportsItWhenTheRoomIsLeft) {
  ZuzRoomStatParam idle;
  idle.appCpu = 100;
  Sample(idle);
  Sample(Sending(200, 250, 300));
  ZuzRoomStatParam receiving;
  receiving.receivedBytes = 150;
  receiving.downLoss = 120;
  receiving.appCpu = 200;
  receiving.remote[0] = {.userId = 5, .streamType = 0, .frameRate = 20, .videoBitrate = 600};
  // A stream with user 0 is left out; otherwise its 500 would pull the average bitrate for type 0
  // below 600.
  receiving.remote[1] = {.userId = 0, .streamType = 0, .frameRate = 20, .videoBitrate = 500};
  receiving.remote[2] = {.userId = 6, .streamType = 2, .frameRate = 10, .videoBitrate = 400};
  Sample(receiving);

  Exit(false);
  // An exit that is not complete neither sends nor clears the sums.
  EXPECT_TRUE(Reports().empty());
  Exit(true);
  const std::vector<Sent> reports = Reports();
  ASSERT_EQ(reports.size(), 3u);
  // Seconds, then averages, the loss in all, and the monitor's counters in the first report only.
  EXPECT_EQ(reports[0].action, "RoomAV");
  // Without a tab controller the key is -1. A loss of 250 is reported as 2. The counters from the
  // ninth value on are 3 samples, 100 + 300 + 200 = 600 of processor load, and 6 for the two
  // samples with traffic, three seconds apiece.
  EXPECT_THAT(reports[0].values, ElementsAre(-1, 3, 0, 200, 800, 15, 2, 2, 3, 600, 6, 0));
  EXPECT_EQ(reports[1].action, "RoomAVRecv");
  // Received streams are keyed by 10 plus their type, giving 10 here and 12 below. A loss of 120
  // becomes 1.
  EXPECT_THAT(reports[1].values, ElementsAre(10, 3, 0, 150, 600, 20, 1, 1, 0, 0, 0, 0));
  EXPECT_EQ(reports[2].action, "RoomAVRecv");
  EXPECT_THAT(reports[2].values, ElementsAre(12, 3, 0, 150, 400, 10, 1, 1, 0, 0, 0, 0));

  // The sums start again.
  Exit(true);
  // The count is still three, so a second exit with nothing gathered sends no empty report.
  EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(Monitor, SendingIsKeyedByTheTeachersTab) {
  auto* tabs = CreateController<Tabs, IUIClassRoomTabControllerForTeacher>(classroom_->GetZuzContext());
  tabs->tab = Tabs::TabCameraShare;
  Sample(Sending(100, 0, 0));
  tabs->tab = Tabs::TabMediaFileShare;
  Sample(Sending(300, 0, 0));
  Sample(Sending(500, 0, 0));
  ZuzRoomStatParam nothingCounted = Sending(100, 0, 0);
  // Bytes were sent but no stream is listed, so this sample moves the overall counter without
  // creating a report for its tab.
  nothingCounted.local = {};
  tabs->tab = Tabs::TabProgramIDE;
  Sample(nothingCounted);
  Exit(true);

  const std::vector<Sent> reports = Reports();
  ASSERT_EQ(reports.size(), 2u) << "a tab whose streams had no bitrate is not reported";
  // Reports come in order of their key, not of sampling: the media file tab, used second, has key
  // 2 and precedes the camera tab with 3.
  EXPECT_EQ(reports[0].values[0], 2);
  EXPECT_EQ(reports[0].values[1], 6);
  // The two samples in this tab sent 300 and 500, which average 400, over the six seconds checked
  // above.
  EXPECT_EQ(reports[0].values[3], 400);
  EXPECT_EQ(reports[0].values[10], 12) << "four samples with something sent";
  EXPECT_EQ(reports[1].values[0], 3);
  EXPECT_EQ(reports[1].values[10], 0);
}

}  // namespace
