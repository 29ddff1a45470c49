#include "rtc/wavo/engine/tests/call.h"

namespace wavo::test {

std::ostream& operator<<(std::ostream& out, const Verdict& v) {
  return out << "frames " << v.frames_shown << "/" << v.frames_sent << " forged " << v.forged << " reordered "
             << v.out_of_order << " broken " << v.broken << " freeze " << v.longest_freeze / 1ms << " ms, audio "
             << v.audio_decoded << "/" << v.audio_sent << ", skew " << v.worst_skew / 1ms << " ms";
}

// What is still on its way at the end is not counted.
Verdict Judge(const Member& sender, const Member& receiver, task::Duration in_flight) {
  const Sent sent = sender.sent();
  const Received received = receiver.received();
  Verdict verdict;
  const task::TimePoint end = task::Now() - in_flight;

  size_t first = Received::kForged, latest = 0;
  std::set<size_t> shown;
  for (size_t i = 0; i < received.frames.size(); ++i) {
    const size_t place = received.frames[i];
    if (place == Received::kForged) {
      ++verdict.forged;
      continue;
    }
    if (first == Received::kForged) first = place;
    if (place < latest) ++verdict.out_of_order;
    // Every frame but a key frame refers to the one before it, which only the first may have seen before.
    if (i > 0 && !sent.key_frames[place] && !shown.contains(place - 1)) ++verdict.broken;
    latest = std::max(latest, place);
    shown.insert(place);
    if (i > 0) {
      verdict.longest_freeze = std::max(verdict.longest_freeze, received.frame_times[i] - received.frame_times[i - 1]);
    }
  }
  for (size_t place = first; place < sent.frames.size() && sent.frame_times[place] < end; ++place) {
    ++verdict.frames_sent;
    verdict.frames_shown += shown.contains(place);
  }

  std::vector<std::pair<task::TimePoint, uint16_t>> audio;
  for (const auto& [sequence, time] : sent.audio) audio.emplace_back(time, sequence);
  std::ranges::sort(audio);
  const auto begins =
      std::ranges::find_if(audio, [&](const auto& entry) { return received.audio.contains(entry.second); });
  for (auto it = begins; it != audio.end() && it->first < end; ++it) {
    ++verdict.audio_sent;
    verdict.audio_decoded += received.audio.contains(it->second);
  }
  for (const task::Duration skew : received.skews)
    verdict.worst_skew = std::max(verdict.worst_skew, skew < 0s ? -skew : skew);
  // The figures go to the output, for whoever reads a run.
  std::cout << sender.name() << " to " << receiver.name() << ": " << verdict << "\n";
  return verdict;
}

}  // namespace wavo::test
