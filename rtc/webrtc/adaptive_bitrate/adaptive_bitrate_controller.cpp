#include "rtc/webrtc/adaptive_bitrate/adaptive_bitrate_controller.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using mistra::lite_webrtc::SwitchStreamResult;
using platform::task::Duration;

constexpr char kTemplateListKey[] = "tabr_bitrates";
constexpr char kStartTemplateKey[] = "tabr_start_bitrate";
constexpr char kControlKey[] = "tabr_control";
constexpr char kUrlScheme[] = "webrtc://";
constexpr uint32_t kHighRawLoss = 6;  // Percent.
constexpr Duration kStepDownInterval = 2s;
constexpr Duration kStepDownWait = 2010ms;
constexpr Duration kUpAfterDown = 16s;
constexpr Duration kUpAfterUp = 8s;
constexpr Duration kReevaluationMargin = 10ms;

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

const char* ModeLog(AdaptiveBitrateController::ControlMode mode) {
  switch (mode) {
    case AdaptiveBitrateController::kClientManual:
      return "Adaptive bitrate control mode: client manual control";
    case AdaptiveBitrateController::kClientAuto:
      return "Adaptive bitrate control mode: client auto control";
    case AdaptiveBitrateController::kServerMode:
      return "Adaptive bitrate control mode: server control";
    default:
      return "Adaptive bitrate control mode: off";
  }
}

// Saturates instead of going below zero.
Duration Remaining(Duration wait, Duration elapsed) { return elapsed >= wait ? Duration::zero() : wait - elapsed; }

}  // namespace

AdaptiveBitrateController::AdaptiveBitrateController(platform::rtp::Transport* rtcp_transport, Client* client)
    : client_(client), transport_(rtcp_transport, this), runner_(platform::task::CurrentRunner()) {}

int AdaptiveBitrateController::ExtractValueFromUrl(const std::string& url, const std::string& key, std::string* value) {
  if (key.empty()) return -1;
  const std::string pattern = key + "=";
  for (size_t at = url.find(pattern); at != std::string::npos; at = url.find(pattern, at + 1)) {
    if (at != 0 && url[at - 1] != '?' && url[at - 1] != '&') continue;
    const size_t begin = at + pattern.size();
    const size_t end = url.find('&', begin);
    if (value) *value = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    return static_cast<int>(begin);
  }
  return -1;
}

void AdaptiveBitrateController::ReplaceValue(const std::string& key, const std::string& value) {
  std::string old;
  const int at = ExtractValueFromUrl(play_url_, key, &old);
  if (at >= 0) play_url_.replace(static_cast<size_t>(at), old.size(), value);
}

void AdaptiveBitrateController::Initialize(const std::string& play_url) {
  templates_.clear();
  current_template_.clear();
  play_url_ = play_url;
  mode_ = kControlOff;
  last_switch_time_ = platform::task::Now();
  ParseTemplateList();
  ParseStartTemplate();
  ParseControlMode();
  if (client_) {
    MISTRA_LOG(kInfo, "{}", ModeLog(mode_));
    HandleAutoSwitchStream();
  }
}

std::string AdaptiveBitrateController::GetRealPlayUrl(const std::string& play_url) {
  AdaptiveBitrateController controller(nullptr, nullptr);
  controller.Initialize(play_url);
  return controller.GetStartPlayUrl();
}

void AdaptiveBitrateController::ParseTemplateList() {
  std::string list;
  if (ExtractValueFromUrl(play_url_, kTemplateListKey, &list) < 0) return;
  size_t begin = 0;
  while (begin <= list.size()) {
    const size_t comma = std::min(list.find(',', begin), list.size());
    if (std::string item = Trim(std::string_view(list).substr(begin, comma - begin)); !item.empty()) {
      templates_.push_back(std::move(item));
    }
    begin = comma + 1;
  }
}

void AdaptiveBitrateController::ParseStartTemplate() {
  std::string start;
  if (ExtractValueFromUrl(play_url_, kStartTemplateKey, &start) >= 0) {
    current_template_ = start;
    if (!templates_.empty() && FindPosition(start) < 0) {
      MISTRA_LOG(kWarning, "Started bitrate template invalid, replace with the first one in template list");
      current_template_ = templates_.front();
      ReplaceValue(kStartTemplateKey, current_template_);
    }
  }
  if (current_template_.empty() && !templates_.empty()) {
    MISTRA_LOG(kWarning, "Started bitrate template not found, the first one in template list is used by default");
    current_template_ = templates_.front();
    play_url_ += std::string("&") + kStartTemplateKey + "=" + current_template_;
  }
}

void AdaptiveBitrateController::ParseControlMode() {
  if (templates_.empty() || current_template_.empty()) return;
  mode_ = kClientManual;

  std::string control;
  const int at = ExtractValueFromUrl(play_url_, kControlKey, &control);
  if (at >= 0) {
    if (control == kAutoBitrate) mode_ = kServerMode;
    const size_t key_begin = static_cast<size_t>(at) - (sizeof(kControlKey) - 1) - 1;  // The key and its "=".
    const size_t value_end = static_cast<size_t>(at) + control.size();
    if (value_end >= play_url_.size()) {
      // The last parameter goes with the "?" or "&" before it.
      const size_t begin = key_begin > 0 ? key_begin - 1 : 0;
      play_url_.erase(begin);
    } else {
      play_url_.erase(key_begin, value_end + 1 - key_begin);
    }
  }

  const std::string replacement = mode_ == kServerMode ? kServerControl : kClientControl;
  std::string level;
  if (ExtractValueFromUrl(play_url_, kControlModeKey, &level) < 0) {
    play_url_ += std::string("&") + kControlModeKey + "=" + replacement;
  } else if (level == kClientControl) {
    mode_ = kClientAuto;
  } else if (level == kServerControl) {
    mode_ = kServerMode;
  } else {
    MISTRA_LOG(kWarning, "Invalid value for key {}, replace by {}", kControlModeKey, replacement);
    ReplaceValue(kControlModeKey, replacement);
  }
}

void AdaptiveBitrateController::Report(const std::string& stream, SwitchStreamResult result) {
  if (client_) client_->OnSwitchStreamResult(stream, result);
}

void AdaptiveBitrateController::SwitchStream(const std::string& url) {
  if (mode_ != kClientManual) {
    MISTRA_LOG(kError, "SwitchStream failed.Cannot control by client");
    Report(url, mistra::lite_webrtc::kClientControlNotAllowed);
    return;
  }
  std::string stream_template;
  if (url.starts_with(kUrlScheme)) {
    if (ExtractValueFromUrl(url, kStartTemplateKey, &stream_template) < 0) {
      MISTRA_LOG(kError, "SwitchStream failed.Cannot find \"\u201c{}\u201d\" in the url {}", kStartTemplateKey, url);
      Report(url, mistra::lite_webrtc::kTemplateNotFound);
      return;
    }
  } else {
    // Only a low-latency URL names a template; anything else could never be answered.
    MISTRA_LOG(kError, "SwitchStream failed.Not a low-latency url {}", url);
    Report(url, mistra::lite_webrtc::kTemplateNotFound);
    return;
  }
  MISTRA_LOG(kInfo, "SwitchStream: {}", url);
  pending_manual_url_ = url;
  reevaluation_.Cancel();
  SendSwitchStreamSignal(stream_template);
}

void AdaptiveBitrateController::SendSwitchStreamSignal(const std::string& stream_template) {
  switch_pending_ = true;
  transport_.SwitchStream(stream_template);
}

void AdaptiveBitrateController::UpdateLossRatio(uint32_t raw_loss, uint32_t final_loss) {
  if (final_loss != 0) {
    StutteringBegin();
  } else if (raw_loss < kHighRawLoss) {
    StutteringEnd();
  } else if (condition_ == kNormal) {
    condition_ = kLossy;
  } else if (condition_ == kStuttering) {
    condition_ = kStutteringLossy;
  }
}

void AdaptiveBitrateController::StutteringBegin() {
  if (mode_ != kClientAuto || condition_ == kStuttering) return;
  if (condition_ != kStutteringLossy) MISTRA_LOG(kWarning, "Stuttering begin");
  condition_ = kStuttering;
  HandleAutoSwitchStream();
}

void AdaptiveBitrateController::StutteringEnd() {
  if (mode_ != kClientAuto || condition_ == kNormal) return;
  if (condition_ != kLossy) MISTRA_LOG(kWarning, "Stuttering end");
  condition_ = kNormal;
  HandleAutoSwitchStream();
}

void AdaptiveBitrateController::Reevaluate(Duration delay) {
  reevaluation_ = runner_->PostCancellable(delay, [this] { HandleAutoSwitchStream(); });
}

void AdaptiveBitrateController::HandleAutoSwitchStream() {
  if (mode_ != kClientAuto || switch_pending_) return;
  reevaluation_.Cancel();
  const platform::task::TimePoint now = platform::task::Now();
  const Duration elapsed = now - last_switch_time_;
  switch (condition_) {
    case kLossy:
      last_switch_time_ = now;
      return;
    case kStutteringLossy:
      return;
    case kStuttering:
      if (!last_switch_down_ || elapsed >= kStepDownInterval) {
        SwitchNextStream(true);
      } else {
        Reevaluate(Remaining(kStepDownWait, elapsed));
      }
      return;
    case kNormal: {
      const Duration wait = last_switch_down_ ? kUpAfterDown : kUpAfterUp;
      if (elapsed < wait) {
        Reevaluate(Remaining(wait + kReevaluationMargin, elapsed));
      } else {
        SwitchNextStream(false);
      }
      return;
    }
  }
}

bool AdaptiveBitrateController::GetNextLowerTemplate(std::string* out) const {
  if (templates_.empty()) return false;
  const int position = FindPosition(current_template_);
  if (position == static_cast<int>(templates_.size()) - 1) return false;
  *out = position < 0 ? templates_.back() : templates_[static_cast<size_t>(position) + 1];
  return true;
}

bool AdaptiveBitrateController::GetNextUpperTemplate(std::string* out) const {
  if (templates_.empty()) return false;
  const int position = FindPosition(current_template_);
  if (position == 0) return false;
  *out = position < 0 ? templates_.front() : templates_[static_cast<size_t>(position) - 1];
  return true;
}

bool AdaptiveBitrateController::SwitchNextStream(bool down) {
  std::string target;
  if (!(down ? GetNextLowerTemplate(&target) : GetNextUpperTemplate(&target))) return false;
  last_switch_down_ = down;
  SendSwitchStreamSignal(target);
  return true;
}

int AdaptiveBitrateController::FindPosition(const std::string& stream_template) const {
  const auto found = std::ranges::find(templates_, stream_template);
  return found == templates_.end() ? -1 : static_cast<int>(found - templates_.begin());
}

void AdaptiveBitrateController::OnSwitchStreamResult(const std::string& stream_template, SwitchStreamResult result) {
  switch_pending_ = false;
  last_switch_time_ = platform::task::Now();
  if (result == mistra::lite_webrtc::kSwitched) current_template_ = stream_template;
  if (!pending_manual_url_.empty()) {
    Report(std::exchange(pending_manual_url_, {}), result);
  } else {
    Report(stream_template, result);
  }
  HandleAutoSwitchStream();
}

}  // namespace skarn
