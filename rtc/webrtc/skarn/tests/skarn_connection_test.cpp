/*
 * Checks the helpers that need no server: completing play URLs, looking up signal hosts, masking
 * passwords in logged descriptions and turning codes and statistics into text. Each test compares
 * exact strings, so a change of wording or field order shows up here.
 */
#include <gtest/gtest.h>

#include "platform/system/settings.h"
#include "rtc/webrtc/sdp/sdp_log.h"
#include "rtc/webrtc/skarn/signal_server_host.h"
#include "rtc/webrtc/skarn/skarn_connection_impl.h"

namespace lw = mistra::lite_webrtc;

TEST(SkarnConnectionTest, PlayUrlGetsTheMinimumDelayUnlessItsQueryHasOne) {
  // The last case has the key as the tail of a longer name, which must not count as the parameter
  // itself.
  const std::pair<const char*, const char*> cases[] = {
      {"webrtc://h/a/s", "webrtc://h/a/s?min_delay_ms=1000"},
      {"webrtc://h/a/s?x=1", "webrtc://h/a/s?x=1&min_delay_ms=1000"},
      {"webrtc://h/a/s?min_delay_ms=500", "webrtc://h/a/s?min_delay_ms=500"},
      {"webrtc://h/a/s?x=1&min_delay_ms=500", "webrtc://h/a/s?x=1&min_delay_ms=500"},
      {"webrtc://h/a/s?xmin_delay_ms=5", "webrtc://h/a/s?xmin_delay_ms=5&min_delay_ms=1000"},
  };
  for (const auto& [url, completed] : cases) EXPECT_EQ(skarn::SkarnConnectionImpl::CompletePlayUrl(url), completed);
}

TEST(SkarnConnectionTest, RegionsNameTheirSignalServersFromTheSettings) {
  // The override applies while this object is in scope, so it has to outlive the lookups below.
  const platform::system::ScopedSetting mainland("skarn_signal_host_cn", "signal.cn.test");
  EXPECT_EQ(skarn::kSignalServerHost("CN"), "signal.cn.test");
  EXPECT_EQ(skarn::kSignalServerHost("default"), "signal.skarn.quillon.test");
  EXPECT_EQ(skarn::kSignalServerHost("GDPR"), "signal-eu.skarn.quillon.test");
  // A region without an entry comes back unchanged and is then used as the host name.
  EXPECT_EQ(skarn::kSignalServerHost("XY"), "XY");
}

TEST(SkarnConnectionTest, LoggedDescriptionsHideTheIcePasswords) {
  const std::string text = "a=ice-ufrag:abc\r\na=ice-pwd:averysecretpassword\r\na=mid:0\r\na=ice-pwd:second\r\n";
  const std::string masked = skarn::MaskIcePasswords(text);
  // Three characters of each password stay readable, and both passwords are masked, not just the
  // first.
  EXPECT_EQ(masked, "a=ice-ufrag:abc\r\na=ice-pwd:ave***\r\na=mid:0\r\na=ice-pwd:sec***\r\n");
  // A password too short for that is starred out entirely, here without a line ending after it.
  EXPECT_EQ(skarn::MaskIcePasswords("a=ice-pwd:xy"), "a=ice-pwd:**");
}

TEST(SkarnConnectionTest, NamesOfErrorsStatesAndStatistics) {
  EXPECT_EQ(lw::ErrorToString(1006), "signal dns failed");
  // Codes without a name give a fixed text, as does the state value 9 below, which lies outside
  // the named ones.
  EXPECT_EQ(lw::ErrorToString(7), "none");
  EXPECT_EQ(lw::NetStateToString(lw::NetState::kReconnecting), "RECONNECTING");
  EXPECT_EQ(lw::NetStateToString(static_cast<lw::NetState>(9)), "UNKNOWN");
  EXPECT_EQ(lw::TransportStateToString(3), "DISCONNECTED");
  lw::Stats stats;
  stats.rtt = 12;
  stats.signal_server_ip = "10.0.0.1";
  stats.video_expected_packets = 99;  // Not rendered.
  EXPECT_EQ(lw::StatsToString(stats),
            "Stats: rtt=12 signal_server_ip=10.0.0.1 stream_server_ip= video_gop=0 video_receive_size=0 "
            "video_receive_bitrate=0 video_receive_framerate=0 video_callback_framerate=0 video_origin_loss_rate=0 "
            "video_final_loss_rate=0 audio_receive_size=0 audio_receive_bitrate=0 audio_origin_loss_rate=0 "
            "audio_final_loss_rate=0 audio_video_timestamp_diff=0");
}
