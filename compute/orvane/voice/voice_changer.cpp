/*
 * Chains noise suppression, the pitch stage and the effects over blocks of 16-bit samples. A voice
 * code is either a plain type or a packed pair of semitones and tempo, which is unpacked when the
 * changer is configured. The pitch stage may return more or fewer samples than it got, so its
 * output is collected in `blocks` and cut into pieces of the caller's size before the effects see
 * it. Reset supplies the suppressors and has to come before the configuration and the first run.
 */
#include "compute/orvane/voice/voice_changer.h"

#include <algorithm>

#include "compute/orvane/base/bits.h"
#include "compute/orvane/base/handle.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/suppressor/ns.h"
#include "compute/orvane/voice/voice_changer_api.h"

using namespace orvane;

static_assert(kVoiceChangerMaxBlocks == SoundTouchState::kMaxStretch);
// One call can add eight blocks to a remainder shorter than one block, so the buffer must hold 9 *
// 9600 = 86400 values.
static_assert((kVoiceChangerMaxBlocks + 1) * kVoiceChangerMaxCount <= kReframeCapacity);

namespace {

// Bit positions in a voice code, from the top. A plain type, small and of either sign, has both marks equal.
constexpr int kSignBit = 1;
constexpr int kFollowingMark = 2;
constexpr int kFixedMark = 3;

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

class SpectralSuppressor : public ChannelSuppressor {
 public:
  SpectralSuppressor() {
    NsState* state = nullptr;
    MISTRA_ORVANE_Ns_Create(&state);
    state_.reset(state);
  }

  bool Init(int sample_rate, int frame_ms) override {
    return MISTRA_ORVANE_Ns_Init(state_.get(), sample_rate, frame_ms) == 0;
  }
  void Process(int16_t* samples, int count) override {
    MISTRA_ORVANE_Ns_Process(state_.get(), samples, samples, count);
  }

 private:
  Handle<NsState, MISTRA_ORVANE_Ns_Free> state_;
};

Voice VoiceOf(int code) {
  float params[2] = {};
  const int mode = adsp::decodevoice(params, code);
  if (mode < 0) return {.type = code};
  return {mode == 1 ? kCustomFollowingVoice : kCustomVoice, params[0], params[1]};
}

}  // namespace

// Tenths of a semitone go into the low half and the tempo into the high half, whose second and
// third bits are then overwritten by the marks. With 2.5 semitones, -10 percent and mode 1 the
// halves are 0x0019 and 0xFFF6, and the marks 1 and 0 turn the code into 0xDFF60019.
int MISTRA_encodevoice(const float params[2], int mode) {
  constexpr float kLargestTempo = 8191;  // The marks take two of its bits.
  const auto tenths = static_cast<uint16_t>(SaturateToInt16(params[0] * 10));
  const auto tempo = static_cast<uint16_t>(SaturateToInt16(std::clamp(params[1], -kLargestTempo - 1, kLargestTempo)));
  uint32_t code = uint32_t{tempo} << 16 | tenths;
  MISTRA_setbitvalue(&code, kFollowingMark, mode == 1);
  MISTRA_setbitvalue(&code, kFixedMark, mode != 1);
  return static_cast<int>(code);
}

int adsp::decodevoice(float params[2], int code) {
  auto bits = static_cast<uint32_t>(code);
  const int following = MISTRA_getbitvalue(bits, kFollowingMark);
  // In a packed code exactly one mark is set. A plain 5 has both clear and a plain -1 has both
  // set, so neither is taken for a packed one.
  if (following == MISTRA_getbitvalue(bits, kFixedMark)) return -1;
  // Within the clamped range both bits equalled the sign before packing, so copying the sign back
  // restores the tempo: 0xDFF6 becomes 0xFFF6, which is -10.
  for (const int mark : {kFollowingMark, kFixedMark})
    MISTRA_setbitvalue(&bits, mark, MISTRA_getbitvalue(bits, kSignBit));
  params[0] = static_cast<int16_t>(bits) / 10.0f;
  params[1] = static_cast<int16_t>(bits >> 16);
  return following;
}

int MISTRA_VoiceChangerReset_API(adsp::vc_channel_memory* changer) {
  // One for each of the two possible channels, since a suppressor's state follows a single signal.
  changer->denoise.SetSuppressors({std::make_unique<SpectralSuppressor>(), std::make_unique<SpectralSuppressor>()});
  changer->pitch.Reset();
  changer->blocks.count = 0;
  changer->effects.Reset();
  return 0;
}

void MISTRA_VoiceChangerCaulc_API(adsp::vc_channel_memory* changer) {
  const int rate = changer->sampleRate;
  const int channels = changer->channels;
  changer->is_set_up = rate >= kLowestRate && rate <= kHighestRate && (channels == 1 || channels == 2);
  if (!changer->is_set_up) return;
  changer->denoise.SetUp(rate, channels);
  changer->pitch.SetUp(VoiceOf(changer->voiceCode), rate, channels);
  changer->effects.SetUp(changer->effectOption, rate, channels);
  // What a stretching voice left behind would else delay this one for good.
  if (changer->pitch.keeps_length()) changer->blocks.count = 0;
}

int MISTRA_VoiceChangerRun_API(adsp::vc_channel_memory* changer, int16_t* in, int count, int16_t* out, int* out_count) {
  *out_count = 0;
  if (!changer->is_set_up || count <= 0 || count > kVoiceChangerMaxCount || count % changer->channels != 0) return -1;
  if (changer->voiceCode != -1 || changer->effectOption != -1) changer->denoise.Run(in, count);

  const auto [samples, lag] = changer->pitch.Run(std::span(in, count));
  MISTRA_putinAPI(&changer->blocks, samples.data(), static_cast<int>(samples.size()));
  for (int block = 0; block < kVoiceChangerMaxBlocks; ++block) {
    if (!MISTRA_putoutAPI_ForReframe(&changer->blocks, out + *out_count, count)) break;
    // A block counts only if the effects return true; otherwise the next block is written over it.
    if (changer->effects.Run(out + *out_count, count)) *out_count += count;
  }
  return lag;
}
