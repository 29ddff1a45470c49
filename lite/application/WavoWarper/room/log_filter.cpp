// The SDK's log tells of a few things that its callbacks do not. Lines come on any thread.

#include <algorithm>
#include <charconv>

#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/util/ui_service.h"

using std::string_view;

namespace {

constexpr string_view kNoise[] = {"wavo_api dataSize: 18, data", "video playdelay[",
                                  "m_pVideoDecodeFrame->curVideoPosMSec", "after diff --> delay",
                                  "SetEncParamsInternal frame_len_ms"};
// Kept apart from kNoise because these lines are thinned out by a counter, while those in kNoise
// are dropped altogether.
constexpr string_view kCaptureOverrun = "AudioDev|capture audio cap frame consume too slowly";
constexpr string_view kEncoderCreated = "[createEncoderdone: ";
constexpr size_t kGapBeforeAddress = 4;
constexpr int kCameraOccupied = -1316;

bool IsNoise(string_view line) {
  static EveryNth s_logLimiter(99, 1000);
  if (line.starts_with(kCaptureOverrun)) return !s_logLimiter.Due();
  return std::ranges::any_of(kNoise, [=](string_view start) { return line.starts_with(start); });
}

// The result is a view into the line and lasts no longer than the SDK's text. A tag at the very
// end gives an empty view, which is not the same as nullopt.
std::optional<string_view> After(string_view line, string_view tag) {
  const size_t at = line.find(tag);
  if (at == string_view::npos) return std::nullopt;
  return line.substr(at + tag.size());
}

bool Contains(string_view line, string_view tag) { return After(line, tag).has_value(); }

// Reads digits up to the first other character: "2, on" gives 2. Text without a leading number
// gives 0, as from_chars then leaves the value alone.
int LeadingNumber(string_view text) {
  int number = 0;
  std::from_chars(text.begin(), text.end(), number);
  return number;
}

}  // namespace

void CWavoVideoRoom::onLog(const char* text, mistra::WavoLogLevel level, const char*) {
  if (!text || !m_pCallback) return;
  const string_view line = text;
  if (IsNoise(line)) return;
  m_pCallback.Call([=](Client& client) { client.OnRealPellixLog(QString::fromUtf8(text), level); });

  if (const auto rest = After(line, "WAVONetwork: request enter room OK")) {
    // The min keeps substr from throwing when fewer than four characters follow: a rest of two
    // gives an empty address.
    m_serverAddress.Set(std::string(rest->substr(std::min(kGapBeforeAddress, rest->size()))));
  }
  if (Contains(line, "audio_dsp_wrapper.cc")) NoteProcessingLevel(line);
  if (Contains(line, "engine_impl.cc")) {
    if (Contains(line, "RemoveUpstream success with stream_type: Audio")) {
      NoteAudioUpstream(false);
    } else if (Contains(line, "AddUpStream success with stream_type: Audio")) {
      NoteAudioUpstream(true);
    }
  }
  // The code is one of kCameraErrors, so the client gets a failed camera operation and the own
  // camera picture is cleared. Posted, because the handler belongs on the main thread.
  if (Contains(line, "start camera failed ")) Post(0, [this] { onErrorInMainThread(kCameraOccupied, {}); });
  if (const auto rest = After(line, kEncoderCreated)) ZUZ_INFO("{}{}", kEncoderCreated, *rest);
  if (m_subStreemDataSrc.GetCurState() == State_MediaFile && Contains(line, "EVENT_ERROR_STREAM_FORMAT")) {
    Post(0, [] { BaseLib::UIUtil::BaseShowToast("文件音视频编码不支持!"); });
  }
}

void CWavoVideoRoom::NoteProcessingLevel(string_view line) {
  // The pairs hold references, so the assignment below writes the members themselves. The first
  // tag found ends the search: a line with both the AGC and the AEC tag sets only m_agcLevel.
  const std::pair<string_view, std::atomic<int>&> levels[] = {
      {"AgcLevel::k", m_agcLevel}, {"AecLevel::k", m_aecLevel}, {"AnsLevel::k", m_ansLevel}};
  for (const auto& [tag, level] : levels) {
    if (const auto rest = After(line, tag)) {
      level = LeadingNumber(*rest);
      return;
    }
  }
}

void CWavoVideoRoom::NoteAudioUpstream(bool sending) {
  m_isLocalAudioStartedFromLog = sending;
  // Of several quick changes only the last is reported.
  Post(0, [=, this] {
    // Each task compares its own value with the present flag. After on and off in quick
    // succession, the first task finds the flag false and gives up, and the second reports the
    // missing sound.
    if (m_isLocalAudioStartedFromLog != sending || !m_pCallback) return;
    NotifyOwnUpdate(sending ? Zuz::EVENT_ID_HAS_AUDIO : Zuz::EVENT_ID_NO_AUDIO);
  });
}
