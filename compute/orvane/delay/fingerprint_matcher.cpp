/*
 * Slides the newest near fingerprints along the far history and counts the differing bits at each
 * delay; the delay with the fewest is the candidate. Calcu turns the settings into lengths and bit
 * limits. A run over audio then extends both histories in TakeBlocks, finds the two best delays in
 * Search, and lets JudgeMatch and JudgeDelay decide what they are worth. The outcome stays in
 * `search`, which the getters read after the run. Both histories grow in step, and a delay has a
 * meaning only because of that.
 */
#include "compute/orvane/delay/fingerprint_matcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compute/orvane/kernels/vector_kernels.h"

namespace {

using Matcher = FingerprintMatcher;

constexpr float kWeakErrorRate = 0.41f;
constexpr float kQuietDb = -45;
constexpr float kMatchDb = -33;
constexpr int kLongPause = 51;  // Chunks, as are the next two.
constexpr int kEndOfSpeech = 60;
constexpr int kSustained = 11;
constexpr int kHoldRuns = 25;
constexpr int kJumpConfirmations = 5;

// Delays in frames, and their distances.
struct Candidates {
  int delay = 0;
  int best = INT32_MAX;
  int second_delay = 0;
  int second = INT32_MAX;
};

// At 5535 Hz a frame lasts 64 / 5535 s, about 11.6 ms. kNoDelay stays negative, which callers take
// for no delay.
float FramesToMs(const Matcher& m, int frames) {
  return frames * FingerprintExtractor::kHop * 1000.0f / m.near_extractor.analysis_rate;
}

// Rounds down: 780 ms at 5535 Hz is 4317 samples, or 67 frames.
int MsToFrames(const Matcher& m, int ms) {
  return static_cast<int>(int64_t{ms} * m.near_extractor.analysis_rate / 1000 / FingerprintExtractor::kHop);
}

float ShareOfBits(const Matcher& m, int bits) {
  return static_cast<float>(bits) / (m.current_length * m.counted_bands);
}

// Length and limits must change together, since the limits count bits over the whole length: 30
// prints of 32 bits with a factor of 0.6 allow about 384 differing bits of 960. The sum of active
// chunks is reset because its window changes too.
void SetLength(Matcher& m, int length, float b_factor) {
  m.current_length = m.activity_sum.length = length;
  MISTRA_shuzhiFilterReset_API(&m.activity_sum);
  m.a_bits = static_cast<int>((1 - m.settings.a_factor) * m.counted_bands * length);
  m.b_bits = static_cast<int>((1 - b_factor) * m.counted_bands * length);
}

// Unlocked, locked, and locked after a long pause each have a length and a factor. The limits are
// worked out anew only when the length changes, so a changed factor needs its reapply flag, which
// is used up here. States that share a length also share the limits set last.
void ChooseLength(Matcher& m, float unlocked_factor, float quiet_factor) {
  const FingerprintSettings& s = m.settings;
  const auto [length, factor] = !m.search.locked                    ? std::pair(s.short_length, unlocked_factor)
                                : m.search.quiet_count < kLongPause ? std::pair(s.length, s.b_factor)
                                                                    : std::pair(s.quiet_length, quiet_factor);
  const bool reapply = std::exchange(m.search.locked ? m.reapply_locked : m.reapply_unlocked, false);
  if (reapply || length != m.current_length) SetLength(m, length, factor);
}

void Push(std::vector<uint32_t>& history, uint32_t print, int limit) {
  history.push_back(print);
  if (std::ssize(history) > limit) history.erase(history.begin(), history.end() - limit);
}

// Brief noises do not end a pause.
void CountPause(Matcher::Search& search, float level_db) {
  // A loud chunk clears `quiet_count` only once `loud_count` is full at 11. Quiet chunks empty
  // `loud_count` only when the pause has reached 60. Speech that resumes after a short gap
  // therefore counts at once, while after a full pause it takes 12 loud chunks in a row.
  if (level_db <= kQuietDb) {
    if (search.quiet_count >= kEndOfSpeech) search.loud_count = 0;
    search.quiet_count = std::min(search.quiet_count + 1, kEndOfSpeech);
  } else if (search.loud_count < kSustained) {
    ++search.loud_count;
  } else {
    search.quiet_count = 0;
  }
}

// Returns the level of the loudest near chunk.
float TakeBlocks(Matcher& m, const int16_t* far, int far_count, const int16_t* near, int near_count) {
  MISTRA_AHRAFSExtractionRun_API(&m.far_extractor, far, far_count, &m.far_block);
  MISTRA_AHRAFSExtractionRun_API(&m.near_extractor, near, near_count, &m.near_block);
  const auto& [prints, levels] = m.near_block;
  // Tuning can make `length` the shortest of the three, and the histories must serve each.
  const int kept = std::max({m.settings.length, m.settings.short_length, m.settings.quiet_length});
  float loudest = -90;
  m.search.activity = 0;
  m.search.updated = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    // While the near window fills, a block has more levels than prints and the indices do not line
    // up, so such a block adds none. Both histories take a print or neither does, which keeps
    // their ends at the same moment.
    if (prints.size() == levels.size() && i < m.far_block.prints.size()) {
      Push(m.far_history, m.far_block.prints[i], m.history_frames + kept);
      Push(m.near_history, prints[i], kept);
    }
    const int active =
        MISTRA_shuzhiFilterRun_API_inonesampleoutsum(&m.activity_sum, levels[i] > m.settings.level_gate_db);
    m.search.activity = static_cast<float>(active) / m.current_length;
    CountPause(m.search, levels[i]);
    loudest = std::max(loudest, levels[i]);
  }
  return loudest;
}

// The longest delay that the far history allows.
int Reach(const Matcher& m) { return static_cast<int>(m.far_history.size()) - m.current_length; }

// Among the delays from `longest` down to 0; a tie goes to the longer one.
Candidates Search(Matcher& m, int longest) {
  // Needs `longest` to be within Reach. Entry i belongs to delay `longest - i`, because the far
  // window moves towards the newest print as i grows.
  m.distances.resize(longest + 1);
  MISTRA_orvane_vector_xor_popcnt(&m.near_history.end()[-m.current_length], &m.far_history[Reach(m) - longest], longest,
                                  m.current_length, m.distances.data());
  Candidates found;
  for (int i = 0; i <= longest; ++i) {
    // The old best becomes the second: distances of 400, 350 and 380 end with 350 as best and 380
    // as second.
    if (m.distances[i] < found.best) {
      found = {longest - i, m.distances[i], found.delay, found.best};
    } else if (m.distances[i] < found.second) {
      found.second_delay = longest - i;
      found.second = m.distances[i];
    }
  }
  m.search.best = found.best;
  return found;
}

// A delay in use gives way only to one that is clearly better.
bool ReplacesLockedDelay(const Matcher& m, const Candidates& found) {
  // Called only when locked, so `current` is a delay found before. In bits of 960, a share of 0.02
  // asks for a lead of at least 20, 0.045 for 44 and 0.055 for 53. A longer neighbour of the delay
  // in use has the hardest test.
  const int current = m.search.delay_index;
  const float lead = ShareOfBits(m, found.second - found.best);
  const bool neighbours = std::abs(found.delay - found.second_delay) <= 1;
  if (current == found.second_delay) return lead > (!neighbours ? 0.02f : found.delay > current ? 0.055f : 0.045f);
  if (neighbours) return found.delay <= current || lead > 0.013f;
  // The reach shrinks when a longer length is chosen. With 67 history frames and 30 prints kept, a
  // length of 20 can reach delay 77 but a length of 30 only 67, so a delay of 70 then has no
  // distance to compare.
  if (current >= std::ssize(m.distances)) return true;
  const int distance = m.distances.rbegin()[current];
  return ShareOfBits(m, distance - found.best) > (distance < m.b_bits ? 0.025f : 0.009f);
}

bool ReplacesPlainDelay(const Matcher& m, const Candidates& found) {
  return std::abs(found.delay - found.second_delay) > 1 || found.delay <= m.search.delay_index ||
         ShareOfBits(m, found.second - found.best) > 0.013f;
}

void JudgeMatch(Matcher& m, const Candidates& found, bool loud) {
  m.search.match = loud && found.best < m.a_bits && m.search.activity > m.settings.activity_threshold;
  if (m.search.match) m.search.match_offset = found.delay;
}

void JudgeDelay(Matcher& m, const Candidates& found, float loudest_db, bool locks, auto replaces) {
  const bool active = loudest_db > m.settings.near_gate_db && m.search.activity > 0.9f * m.settings.activity_threshold;
  if (!active || found.best >= m.b_bits) return;
  // The first accepted candidate is taken untested and only then locked, so a locked search has a
  // real delay.
  if (!m.search.locked || replaces(m, found)) m.search.delay_index = found.delay;
  m.search.locked |= locks;
  // Also set when the delay stays as it was; MISTRA_FPAUTHENTICATE_delayRealtime_API counts such
  // runs as confirmations.
  m.search.updated = true;
}

int Probe(Matcher& m, int longest, float loudest_db, bool locks) {
  if (longest < 2) return m.search.match;
  const Candidates found = Search(m, longest);
  JudgeMatch(m, found, loudest_db > kMatchDb);
  JudgeDelay(m, found, loudest_db, locks, ReplacesLockedDelay);
  return m.search.match;
}

}  // namespace

void MISTRA_FPAUTHENTICATEecdelaySettings_API(FingerprintMatcher* matcher) { matcher->settings = {}; }

void MISTRA_FPAUTHENTICATEecdelaySettings_Small_API(FingerprintMatcher* matcher, int history_ms) {
  matcher->settings = {.history_ms = history_ms};
}

void MISTRA_FPAUTHENTICATEecdelayhowlingSettings_API(FingerprintMatcher* matcher) {
  matcher->settings = {.length = 25,
                       .short_length = 25,
                       .a_factor = 0.59f,
                       .b_factor = 0.59f,
                       .unlocked_b_factor = 0.59f,
                       .quiet_b_factor = 0.59f,
                       .level_gate_db = -50,
                       .history_ms = 1800};
}

void MISTRA_FPAUTHENTICATEechodetectSettings_API(FingerprintMatcher* matcher) {
  matcher->settings = {.length = 10,
                       .short_length = 10,
                       .quiet_length = 10,
                       .b_factor = 0.68f,
                       .unlocked_b_factor = 0.67f,
                       .history_ms = 1000};
}

int MISTRA_FPAUTHENTICATECalcu_API(FingerprintMatcher* matcher) {
  MISTRA_orvane_asm_init();
  Matcher& m = *matcher;
  for (const auto& [extractor, rate] : {std::pair(&m.far_extractor, m.far_rate), {&m.near_extractor, m.near_rate}}) {
    extractor->mode = m.settings.extractor_mode;
    extractor->level_output = 1;
    extractor->input_rate = rate;
    MISTRA_AHRAFSCalcu_API(extractor);
  }
  m.far_history.clear();
  m.near_history.clear();
  const auto& edges = m.near_extractor.edges_hz;
  // Leaves out one bit for each edge at or below `low_frequency`; at 0 the count is 32.
  m.counted_bands = 32 - static_cast<int>(std::ranges::upper_bound(edges, m.settings.low_frequency) - edges.begin());
  SetLength(m, m.settings.length, m.settings.b_factor);
  m.history_frames = MsToFrames(m, m.settings.history_ms);
  m.start_index = MsToFrames(m, m.settings.start_offset_ms);
  if (m.start_index < 0 || m.start_index >= m.history_frames) m.start_index = 0;
  return m.weak_bits = static_cast<int>(kWeakErrorRate * m.counted_bands * m.settings.length);
}

void MISTRA_FPAUTHENTICATEReset_API(FingerprintMatcher* matcher) {
  MISTRA_AHRAFSReset_API(&matcher->far_extractor);
  MISTRA_AHRAFSReset_API(&matcher->near_extractor);
  MISTRA_shuzhiFilterReset_API(&matcher->activity_sum);
  matcher->far_history.clear();
  matcher->near_history.clear();
  matcher->search = {};
}

int MISTRA_FPAUTHENTICATERun_API_ecdelay(FingerprintMatcher* matcher, const int16_t* far, int far_count,
                                         const int16_t* near, int near_count, int mode) {
  const float loudest_db = TakeBlocks(*matcher, far, far_count, near, near_count);
  ChooseLength(*matcher, 0.665f, 0.67f);
  return Probe(*matcher, Reach(*matcher) - matcher->start_index, loudest_db, mode != 1);
}

int MISTRA_FPAUTHENTICATERun_API_ecdelay_v1(FingerprintMatcher* matcher, const int16_t* far, int far_count,
                                            const int16_t* near, int near_count) {
  const FingerprintSettings& s = matcher->settings;
  const float loudest_db = TakeBlocks(*matcher, far, far_count, near, near_count);
  // With the defaults this is min(0.67, 0.59) = 0.59. If tuning has lowered `b_factor` to 0.565,
  // the floor of 0.58 holds.
  ChooseLength(*matcher, s.unlocked_b_factor, std::max(std::min(s.quiet_b_factor, s.b_factor - 0.01f), 0.58f));
  return Probe(*matcher, std::min(Reach(*matcher), matcher->history_frames), loudest_db, true);
}

int MISTRA_FPAUTHENTICATERun_API(FingerprintMatcher* matcher, const int16_t* reference, int reference_count,
                                 const int16_t* current, int current_count) {
  Matcher& m = *matcher;
  const float loudest_db = TakeBlocks(m, reference, reference_count, current, current_count);
  // A loud run sets 24, so that run and the next 23 pass as loud.
  m.search.hold = std::max((loudest_db > kQuietDb ? kHoldRuns : m.search.hold) - 1, 0);
  if (m.history_frames < 1 || Reach(m) < m.history_frames) return m.search.match;
  const Candidates found = Search(m, m.history_frames);
  JudgeMatch(m, found, m.search.hold > 0);
  m.search.weak_match =
      loudest_db > kQuietDb && found.best < m.weak_bits && m.search.activity > m.settings.activity_threshold;
  JudgeDelay(m, found, loudest_db, true, ReplacesPlainDelay);
  return m.search.match;
}

// Relies on the `near_history` and `hold` that earlier runs left, and takes in no audio itself.
int MISTRA_FPAUTHENTICATE_fixedori_Run_API(FingerprintMatcher* matcher, const uint32_t* reference) {
  const Matcher& m = *matcher;
  if (std::ssize(m.near_history) < m.current_length || m.search.hold <= 0) return 0;
  const uint32_t* latest = &m.near_history.end()[-m.current_length];
  return MISTRA_orvane_calc_min_bits(latest, reference, m.history_frames, m.current_length) < m.weak_bits;
}

// Before the first search `best` is 8192, which makes the result negative: 1 - 8192 / 960 is about
// -7.5.
float MISTRA_FPAUTHENTICATE_samerate_API(const FingerprintMatcher* matcher) {
  return 1 - ShareOfBits(*matcher, matcher->search.best);
}

float MISTRA_FPAUTHENTICATE_delay_API(const FingerprintMatcher* matcher) {
  return FramesToMs(*matcher, matcher->search.match_offset);
}

// Changes state, so call it once per run: a second call would count the same confirmation again.
float MISTRA_FPAUTHENTICATE_delayRealtime_API(FingerprintMatcher* matcher) {
  Matcher::Search& search = matcher->search;
  const float delay_ms = FramesToMs(*matcher, search.delay_index);
  if (delay_ms < 0) return search.last_delay_ms;
  // Falls and small rises are taken at once. A large rise waits for five updated runs, and a delay
  // that is no jump starts the count over.
  const bool jumps = search.last_delay_ms >= 0 && delay_ms - search.last_delay_ms >= matcher->settings.largest_jump_ms;
  if (!jumps || (search.updated && ++search.jump_count >= kJumpConfirmations)) {
    search.last_delay_ms = delay_ms;
    search.jump_count = 0;
  }
  return search.last_delay_ms;
}
