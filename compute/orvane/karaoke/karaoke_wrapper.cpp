/*
 * Applies the karaoke chain to 16-bit audio, with one chain for each channel. The parser functions
 * gather their arguments into a Setting, and Configure builds new chains only when it differs from
 * the stored one. Processing relies on the stored channel count and chains, so it returns -1 until
 * a parser has succeeded.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/equalizer/equalizer.h"
#include "compute/orvane/equalizer/equalizer_api.h"
#include "compute/orvane/karaoke/karaoke.h"
#include "compute/orvane/reverb/voice_reverb.h"

using namespace orvane;

namespace {

constexpr int kHighestRate = 48000;
// Counted over all channels, so a stereo block holds at most 24000 frames.
constexpr int kLongestBlock = 48000;

// KaraokeHandle is an incomplete type here, so the default deleter could not compile.
struct ChainDeleter {
  void operator()(KaraokeHandle* chain) const { MISTRA_libKaraokeFree(chain); }
};
using Chain = std::unique_ptr<KaraokeHandle, ChainDeleter>;

}  // namespace

struct WrapKaraokeHandle {
  struct Setting {
    // Compares every field, so a field added later takes part in change detection. A NaN never
    // equals itself, so a setting that holds one rebuilds the chains on each call.
    bool operator==(const Setting&) const = default;

    int sample_rate = 0;
    int channels = 0;
    int preset = 0;
    // Keeps the two parsers apart: the same preset number can give different chains through each.
    bool user_defined = false;
    std::array<float, kKaraokeGains> gains_db{};
    std::array<float, VoiceReverb::kUserValues> reverb_values{};
  };

  Setting setting;
  std::vector<Chain> chains;
};

namespace {

// Takes a copy because the user-defined parser wants a writable gains array, while the caller
// still has to store its own setting unchanged.
Chain MakeChain(WrapKaraokeHandle::Setting setting, int frame_length) {
  KaraokeHandle* handle = nullptr;
  MISTRA_libKaraokeCreate(&handle);
  // Owned from here on, so each early return frees the handle.
  Chain chain(handle);
  if (MISTRA_libKaraokeReset(handle, setting.sample_rate, /*channels=*/1, frame_length, /*max_pre_delay=*/1) != 0) {
    return nullptr;
  }
  const int result = setting.user_defined
                         ? MISTRA_libKaraokeParserUserDefinedIF(handle, setting.sample_rate, setting.preset,
                                                                setting.gains_db.data(), setting.reverb_values.data())
                         : MISTRA_libKaraokeParser(handle, setting.sample_rate, setting.preset);
  return result == 0 ? std::move(chain) : nullptr;
}

int Configure(WrapKaraokeHandle* wrapper, const WrapKaraokeHandle::Setting& setting, int block_length) {
  if (!wrapper || setting.sample_rate > kHighestRate || setting.channels < 1 || setting.channels > 2) return -1;
  // A new wrapper has 0 channels, which the check above refuses, so the first valid setting never
  // matches and always builds.
  if (setting == wrapper->setting) return 0;
  // Built aside, so that a failure on the second channel still leaves the old setting and chains
  // in use.
  std::vector<Chain> chains(setting.channels);
  for (Chain& chain : chains) {
    // The block length counts interleaved values: 960 in stereo are 480 frames for each chain.
    chain = MakeChain(setting, block_length / setting.channels);
    if (!chain) return -1;
  }
  *wrapper = {setting, std::move(chains)};
  return 0;
}

}  // namespace

int MISTRA_libWrapKaraokeCreate(WrapKaraokeHandle** handle) {
  if (!handle) return -1;
  *handle = new WrapKaraokeHandle;
  return 0;
}

int MISTRA_libWrapKaraokeFree(WrapKaraokeHandle* wrapper) {
  if (!wrapper) return -1;
  delete wrapper;
  return 0;
}

int MISTRA_libWrapKaraokeParser(WrapKaraokeHandle* wrapper, int sample_rate, int channels, int preset,
                                int block_length) {
  return Configure(wrapper, {sample_rate, channels, preset}, block_length);
}

int MISTRA_libWrapKaraokeParserUserDefinedIF(WrapKaraokeHandle* wrapper, int sample_rate, int channels, int preset,
                                             int block_length, float* gains_db, const float* reverb_values) {
  if (!gains_db || !reverb_values) return -1;
  // Before the comparison, so that the array counts as unchanged when it comes back with these gains zeroed.
  BandValues frequencies = kOctaveBands;
  FlattenBandsAboveNyquist(frequencies.data(), gains_db, sample_rate);

  WrapKaraokeHandle::Setting setting{sample_rate, channels, preset, /*user_defined=*/true};
  // Both arrays are read in full for every preset, so they need 11 and 7 values even with a fixed
  // one.
  std::copy_n(gains_db, setting.gains_db.size(), setting.gains_db.begin());
  std::copy_n(reverb_values, setting.reverb_values.size(), setting.reverb_values.begin());
  return Configure(wrapper, setting, block_length);
}

int MISTRA_libWrapKaraokeProc(WrapKaraokeHandle* wrapper, const int16_t* in, int16_t* out, int count) {
  if (!wrapper || wrapper->chains.empty() || count < 0 || count > kLongestBlock) return -1;
  ProcessChannels(in, count, wrapper->setting.channels, out, [=](int channel, int16_t* samples, int frames) {
    // Holds one piece of one channel, so `frames` must not exceed kPieceFrames.
    std::array<float, kPieceFrames> normalized;
    for (int i = 0; i < frames; ++i) normalized[i] = samples[i] / kFullScale;
    MISTRA_libKaraokeProc(wrapper->chains[channel].get(), normalized.data(), normalized.data(), frames);
    std::transform(normalized.begin(), normalized.begin() + frames, samples, NormalizedToInt16);
  });
  return 0;
}
