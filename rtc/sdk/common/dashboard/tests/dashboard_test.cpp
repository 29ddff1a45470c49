/*
 * Tests the dashboard manager against a fake view that keeps its panels in a map. The fixture is
 * itself the view: the manager calls its overrides, and the tests then read the panels' ids, logs
 * and status texts. The tests cover which panels exist as streams come and go, how lines wait for
 * a panel, and the exact status text for known and unknown figures.
 */
#include <gmock/gmock.h>

#include "rtc/sdk/common/dashboard/wavo_dashboard_manager.h"
#include "rtc/wavo/stats/stats_reports.h"

namespace mistra::wavo {
namespace {

using enum ::wavo::StreamType;
using testing::MatchesRegex;

class DashboardTest : public testing::Test, dashboard::DashboardManager {
 protected:
  // The map is sorted, so "u_aux" comes before "u_main" whatever the order in which they were
  // added.
  std::string Ids() const {
    std::string ids;
    for (const auto& [id, panel] : panels) ids += id + " ";
    return ids;
  }

  std::map<std::string, VykCDashboardInfo> panels;
  WavoDashboardManager manager{this};

 private:
  void ShowDashboard(bool) override {}
  void AddDashboard(const std::string& id) override { panels[id] = {}; }
  void RemoveDashboard(const std::string& id) override { panels.erase(id); }
  void RemoveAllDashboard() override { panels.clear(); }
  // at() throws for an unknown id, so a status or line sent to a panel that was not added fails
  // the test instead of creating the panel.
  void SetStatus(const std::string& id, const std::string& status) override { panels.at(id).setStatus(status); }
  void AppendLog(const std::string& id, const std::string& log) override { panels.at(id).setLog(log); }
};

TEST_F(DashboardTest, PanelsFollowTheStreams) {
  // The steps build on each other within one manager, so their order matters. The first six show
  // audio holding the main panel after the big stream has gone. The rest show the small stream
  // holding it without the big one, the aux panel outliving the main one, and kNone clearing what
  // is left.
  const std::tuple<char, ::wavo::StreamType, std::string> steps[] = {
      {'+', kAudio, "u_main "},           {'+', kBigStream, "u_main "},   {'+', kSubStream, "u_aux u_main "},
      {'-', kSubStream, "u_main "},       {'-', kBigStream, "u_main "},   {'-', kAudio, ""},
      {'+', kBigStream, "u_main "},       {'+', kSmallStream, "u_main "}, {'-', kBigStream, "u_main "},
      {'+', kSubStream, "u_aux u_main "}, {'-', kSmallStream, "u_aux "},  {'-', kNone, ""},
  };
  for (const auto& step : steps) {
    const auto& [change, type, expected] = step;
    change == '+' ? manager.AddDashboard("u", type) : manager.RemoveDashboard("u", type);
    EXPECT_EQ(Ids(), expected) << "step " << &step - steps;
  }
}

TEST_F(DashboardTest, LinesWaitForTheirPanelWithinItsLimit) {
  const std::string local = manager.GetDashboardLocalUser();
  // No panel exists yet, so the line is kept for both the main and the aux panel. Adding the sub
  // stream then hands over the aux copy, after the version line that a local panel starts with.
  manager.AppendDashboardLog(local, kAudio, "early");
  manager.AddDashboard(local, kSubStream);
  EXPECT_THAT(panels.at(local + "_aux").log(),
              MatchesRegex("[0-9:]{8}\\.[0-9]{3}   sdkversion:[0-9.]+\n[0-9:.]{12}   early"));

  // More than 600,000 characters wait for one panel. The log must stay within its limit and still
  // end with the newest line.
  for (int i = 0; i < 600; ++i) manager.AppendDashboardLog("u", kBigStream, std::string(1000, 'x') + std::to_string(i));
  manager.AddDashboard("u", kBigStream);
  EXPECT_LE(panels.at("u_main").log().size(), VykCDashboardInfo::kMaxLogSize);
  EXPECT_TRUE(panels.at("u_main").log().ends_with("x599"));
  manager.RemoveAllDashboard();
  EXPECT_EQ(Ids(), "");
}

TEST_F(DashboardTest, PrintsTheFiguresAndMinusOneForWhatIsUnknown) {
  const std::string local = manager.GetDashboardLocalUser();
  manager.AddDashboard(local, kAudio);
  manager.AddDashboard("u", kSubStream);
  // Width and height are left out, so the 640x480 expected below comes from the report's own
  // defaults. Of the packet counts, 8 lost after recovery out of 200 expected give the 4%.
  const ::wavo::VideoStatsReport share{.stream_type = kSubStream,
                                       .frame_rate = 10,
                                       .network_frame_rate = 9,
                                       .codec_bitrate = 512'000,
                                       .packets = {1, 2, 3, 200, 14, 8}};
  // The local report has no video, so its text goes to the main panel with -1 for the picture. The
  // rates divide by 1024: 61440 gives 60, 51200 gives 50 and 512000 gives 500.
  manager.SetStatus({
      .app_cpu = 5,
      .system_cpu = 40,
      .rtt = 31,
      .access_server = "10.0.0.1",
      .remote_stats = {{.user_id = "u", .point_to_point_delay = 120}},
      .local_report = {{.audio = {{.codec_bitrate = 51'200}}, .network = {.bitrate = 61'440}}},
      .remote_reports = {{.user_id = "u", .video = {share}}},
  });
  EXPECT_EQ(panels.at(local + "_main").status(),
            "RTT:31ms SEND:   60kbps LOSS:-1--1--1--1|0-0-0-0|0%\n"
            "BIT:-1|-1|50kbps RES:-1x-1 FPS:-1--1\n"
            "FEC:-1%|0%  ARQ:-1|0kbps  RPS:-1\n"
            "CPU:5%|40%    QOS:|-1kbps|-1--1\n"
            "SVR:10.0.0.1");
  EXPECT_EQ(panels.at("u_aux").status(),
            "RTT:31ms RECV:0kbps LOSS:8-14-4%|0-0-0%|0%\n"
            "BIT:500|0kbps RES:640x480 FPS:10-9\n"
            "FEC:1-14-0%|0-0-0%    ARQ:3-2|0-0\n"
            "CPU:5%|40%  RPS:0  LFR:8\n"
            "Jitter: 0,0|0,0|0  p2pDelay: 120 \n"
            "QUALITY: 0\n");
}

}  // namespace
}  // namespace mistra::wavo
