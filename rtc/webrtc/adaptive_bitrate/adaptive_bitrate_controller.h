#pragma once

#include <string>
#include <vector>

#include "rtc/webrtc/adaptive_bitrate/switch_stream_transport.h"

namespace skarn {

inline constexpr char kControlModeKey[] = "webrtc_tabr_level";
inline constexpr char kClientControl[] = "client_control";
inline constexpr char kServerControl[] = "server_control";
inline constexpr char kAutoBitrate[] = "auto";

// Reads the stream templates of a low-latency play URL, settles the start template and who controls switching, and
// then switches between templates: when the client asks (manual) or from stutter and loss (automatic). Templates are
// listed highest bit rate first. Lives on the thread that made it, whose runner carries its timers.
class AdaptiveBitrateController : public SwitchStreamTransport::Client {
 public:
  enum ControlMode { kControlOff = 0, kClientManual = 1, kClientAuto = 2, kServerMode = 3 };
  enum NetworkCondition { kNormal = 0, kLossy = 1, kStuttering = 2, kStutteringLossy = 3 };

  class Client {
   public:
    virtual void OnSwitchStreamResult(const std::string& stream, mistra::lite_webrtc::SwitchStreamResult result) = 0;
    virtual ~Client() = default;
  };

  AdaptiveBitrateController(platform::rtp::Transport* rtcp_transport, Client* client);

  void Initialize(const std::string& play_url);
  static std::string GetRealPlayUrl(const std::string& play_url);
  const std::string& GetStartPlayUrl() const { return play_url_; }

  void SwitchStream(const std::string& url);
  void SendSwitchStreamSignal(const std::string& stream_template);
  void DeliverRtcpPacket(const mistra::CopyOnWriteBuffer& packet) { transport_.DeliverRtcpPacket(packet); }
  void UpdateRtt(uint32_t rtt_ms) { transport_.UpdateRtt(rtt_ms); }

  void UpdateLossRatio(uint32_t raw_loss, uint32_t final_loss);
  void StutteringBegin();
  void StutteringEnd();

  bool SwitchNextStream(bool down);
  bool GetNextLowerTemplate(std::string* out) const;
  bool GetNextUpperTemplate(std::string* out) const;
  int FindPosition(const std::string& stream_template) const;

  void OnSwitchStreamResult(const std::string& stream_template,
                            mistra::lite_webrtc::SwitchStreamResult result) override;

  // The position of the key's value in the URL, or -1. Only a key at the start or behind "?" or "&" counts.
  static int ExtractValueFromUrl(const std::string& url, const std::string& key, std::string* value);

  ControlMode control_mode() const { return mode_; }
  NetworkCondition network_condition() const { return condition_; }
  const std::vector<std::string>& templates() const { return templates_; }
  const std::string& current_template() const { return current_template_; }

 private:
  void ParseTemplateList();
  void ParseStartTemplate();
  void ParseControlMode();
  void HandleAutoSwitchStream();
  void Reevaluate(platform::task::Duration delay);
  void ReplaceValue(const std::string& key, const std::string& value);
  void Report(const std::string& stream, mistra::lite_webrtc::SwitchStreamResult result);

  Client* const client_;
  SwitchStreamTransport transport_;
  std::string play_url_;
  ControlMode mode_ = kControlOff;
  std::vector<std::string> templates_;
  std::string current_template_;
  std::string pending_manual_url_;
  const platform::task::RunnerPtr runner_;
  platform::task::TaskHandle reevaluation_;
  platform::task::TimePoint last_switch_time_{};
  NetworkCondition condition_ = kLossy;
  bool switch_pending_ = false;
  bool last_switch_down_ = false;
};

}  // namespace skarn
