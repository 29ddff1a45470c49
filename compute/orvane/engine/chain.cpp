// The road of a captured block, and of a played one.

#include <algorithm>

#include "compute/orvane/base/clocks.h"
#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/engine/instance.h"

using namespace orvane;
using namespace orvane::engine;

namespace {

constexpr int kModelFrames = kModelRate / kBlocksPerSecond;
constexpr float kSuppressionDb = 20;
constexpr uint32_t kLeastSpeechFrames = 500;

// Logs a stage that has taken longer than its block lasts.
class Stopwatch {
 public:
  uint64_t Stop(const char* stage) const {
    constexpr uint64_t kBudgetUs = 20000;
    const uint64_t elapsed = MISTRA_dsp_get_timestamp() - start_;
    if (elapsed > kBudgetUs) ORVANE_LOG(kTag, "%s timeout: %u ms", stage, static_cast<unsigned>(elapsed / 1000));
    return elapsed;
  }

 private:
  const uint64_t start_ = MISTRA_dsp_get_timestamp();
};

// Unfiltered: the copies serve levels and decisions, not ears.
AnalysisBlock Decimate(const orvane_voip_t& e, const Block& block) {
  AnalysisBlock narrow;
  const int stride = e.rate / kAnalysisRate * e.channels;
  for (int i = 0; i < kAnalysisFrames; ++i) std::copy_n(&block[i * stride], e.channels, &narrow[i * e.channels]);
  return narrow;
}

template <typename Samples>
Samples Mono(const orvane_voip_t& e, const Mixer& mixer, const Samples& samples, int frames) {
  if (e.channels == 1) return samples;
  Samples mono;
  MISTRA_orvane_stereo2mono_run(mixer.get(), samples.data(), 2 * frames, mono.data());
  return mono;
}

float LevelDb(const orvane_voip_t& e, LevelMeter& meter, const Block& block) {
  return MISTRA_LevelRun_API_avgxdb(&meter, Decimate(e, block).data(), kAnalysisFrames * e.channels) + 0.5f;
}

// One draw for each `group` samples.
void AddDither(orvane_voip_t& e, int16_t* samples, int count, int bits, int group = 1) {
  for (int i = 0; i < count; i += group) {
    const int noise = e.lcg.Next(bits);
    for (int j = i; j < i + group; ++j) samples[j] = SaturateToInt16(samples[j] + noise);
  }
}

void RemoveEchoAndNoise(orvane_voip_t& e, Block& block) {
  const Stopwatch watch;
  ProcessChannels(block.data(), e.count(), e.channels, block.data(), [&](int c, int16_t* samples, int frames) {
    int written = 0;
    MISTRA_orvane_aec_ctrl(e.lanes[c].aec.get(), kSetPopGains, const_cast<float*>(e.pop.gains[c]));
    MISTRA_orvane_aec_near_run(e.lanes[c].aec.get(), samples, frames, samples, &written, 0, nullptr, e.aec_on, e.ns_on,
                               e.aec_aux);
  });
  const uint64_t elapsed = watch.Stop("orvane_aec_near_run");
  MISTRA_orvane_ns_ctrl(e.lanes[0].ns, kGetNeuralOverheadTime, &e.t_ns1);
  MISTRA_orvane_ns_ctrl(e.lanes[0].ns, kGetNeuralModelTime, &e.t_ns2);
  e.t_aec = elapsed - std::min(elapsed, e.t_ns1 + e.t_ns2);
}

void SuppressHowling(orvane_voip_t& e, Block& block) {
  Block mono;
  e.conv16k_mono_in.Run(block.data(), e.frames(), mono.data());
  AddDither(e, mono.data(), kModelFrames, 5);
  MISTRA_orvane_nn_ns_run(e.howl.get(), mono.data(), kModelFrames, mono.data());
  e.conv16k_mono_out.Run(mono.data(), kModelFrames, block.data());
}

void SuppressForMicOff(orvane_voip_t& e, Block& block) {
  Block work;
  const int count = kModelFrames * e.channels;
  e.conv16k_in.Run(block.data(), e.frames(), work.data());
  AddDither(e, work.data(), count, 9, e.channels);
  ProcessChannels(work.data(), count, e.channels, work.data(), [&](int c, int16_t* samples, int frames) {
    if (e.lanes[c].micoff) MISTRA_orvane_nn_ns_run(e.lanes[c].micoff.get(), samples, frames, samples);
  });
  e.conv16k_out.Run(work.data(), kModelFrames, block.data());
}

void DetectVoiceByPitch(orvane_voip_t& e, const Block& block) {
  const Block mono = Mono(e, e.s2m_pitch, block, e.frames());
  const int half = e.frames() / 2;
  e.voice_flag = 0;
  for (const int first : {0, half}) {
    MISTRA_orvane_pitch_vad_run(e.pitch_vad.get(), &mono[first], half);
    e.voice_flag |= MISTRA_orvane_pitch_vad_get_vad_flag(e.pitch_vad.get());
  }
  for (Channel& lane : e.lanes) MISTRA_orvane_ns_ctrl(lane.ns, kSetExternalVoiceFlag, &e.voice_flag);
}

// The speech alert must hear what a model would remove.
void KeepPreNeuralCopy(orvane_voip_t& e, const Block& block) {
  e.buf8k_pre = Decimate(e, block);
  if (e.rnn_mode <= 0) return;
  for (int c = 0; c < e.channels; ++c) {
    const int16_t* classic = nullptr;
    MISTRA_orvane_aec_query(e.lanes[c].aec.get(), kAecOutputWithoutNeuralGain, &classic);
    if (!classic) continue;
    for (int i = 0; i < kAnalysisFrames; ++i) e.buf8k_pre[i * e.channels + c] = classic[i * e.rate / kAnalysisRate];
  }
}

void ControlGain(orvane_voip_t& e, Block& block) {
  MISTRA_PESVRun_API(&e.pesv_in, e.buf8k.data(), kAnalysisFrames);
  if (e.spex_link) {
    float speaker_gain = 1;
    MISTRA_orvane_ns_ctrl(e.lanes[0].ns, kGetExtractionGain, &speaker_gain);
    MISTRA_orvane_agc_ctrl(e.agc.get(), kSetSpeechProbability, &speaker_gain);
  }
  const Stopwatch watch;
  MISTRA_orvane_agc_run(e.agc.get(), block.data(), e.count());
  watch.Stop("orvane_agc_run");
  e.volume = MISTRA_orvane_agc_get_volume(e.agc.get());

  e.buf8k = Mono(e, e.s2m_level8k, Decimate(e, block), kAnalysisFrames);
  MISTRA_PESVRun_API(&e.pesv_out, e.buf8k.data(), kAnalysisFrames);
  if (std::min(e.pesv_in.frames, e.pesv_out.frames) <= kLeastSpeechFrames) return;
  e.speech_db_in = static_cast<int>(100 * MISTRA_Statistics_API(&e.pesv_in));
  e.speech_db_out = static_cast<int>(100 * MISTRA_Statistics_API(&e.pesv_out));
}

void AnalyseOnly(orvane_voip_t& e, Block copy) { MISTRA_orvane_agc_run(e.agc.get(), copy.data(), e.count()); }

bool DetectVoiceByLevel(orvane_voip_t& e) {
  const bool pitch_known = e.agc_mode != 0 && !e.agc_pitch_hold;
  MISTRA_volnrun_enable_setpitch_API(e.voln.get(), pitch_known);
  if (pitch_known) MISTRA_volnrun_setpitch_API(e.voln.get(), MISTRA_orvane_agc_get_digital_pitch(e.agc.get()));
  if (MISTRA_VOLNRun_BGN_API(e.voln.get(), e.buf8k.data(), kAnalysisFrames, e.buf8k.data(), 0, e.noise_db)) {
    e.gate.hangover = e.gate.hangover_reload;
  }
  if (e.gate.hangover < 0) return false;
  --e.gate.hangover;
  return true;
}

void ApplyGate(const orvane_voip_t& e, bool speech, Block& block) {
  if (!speech) {
    block.fill(0);
  } else if (!e.gate.was_open) {
    for (int i = 0; i < e.count() / 2; ++i) block[i] = static_cast<int16_t>(block[i] * e.gate.fade_in[i / e.channels]);
  }
}

// Returns whether the block is speech.
bool ProcessCapture(orvane_voip_t& e, Block& block) {
  e.capture_db = LevelDb(e, e.level_capture, block);
  const bool active = e.ns_on || e.aec_on || e.speaker_on || e.vad_on || e.agc_mode;
  if (active && e.dc_remove_on > 0) MISTRA_orvane_rdc_run(e.rdc.get(), block.data(), e.count());
  e.noise_db = MISTRA_orvane_background_noise_run(e.bgn.get(), block.data(), e.count(), e.render_db, e.capture_db) -
               kSuppressionDb * e.ns_on;

  MISTRA_orvane_popdet_poprm_run(&e, block.data(), e.count());
  RemoveEchoAndNoise(e, block);
  if (e.howl_mode == 1 && e.howl) SuppressHowling(e, block);
  if (std::ranges::any_of(e.lanes, [](const Channel& lane) { return !!lane.micoff; })) SuppressForMicOff(e, block);
  if (e.pitch_vad_level > 0 && e.pitch_vad) DetectVoiceByPitch(e, block);

  if (e.speaker_on) KeepPreNeuralCopy(e, block);
  if (e.vad_on || e.agc_mode || e.speaker_on) e.buf8k = Mono(e, e.s2m_vad8k, Decimate(e, block), kAnalysisFrames);
  if (e.agc_mode) {
    ControlGain(e, block);
  } else if (e.speaker_on) {
    AnalyseOnly(e, block);
  }

  const bool speech = !e.vad_on || DetectVoiceByLevel(e);
  if (e.vad_on) {
    if (e.gate_on == 1) ApplyGate(e, speech, block);
    e.gate.was_open = speech;
  }
  if (e.dither_on > 0) AddDither(e, block.data(), e.count(), 4);
  if (e.pitch_vad_level == 0) e.voice_flag = speech;
  return speech;
}

bool IsBlock(const orvane_voip_t* engine, const int16_t* block, int count) {
  return engine && block && count == engine->caller_frames * engine->channels;
}

}  // namespace

int MISTRA_orvane_voip_process_capture(orvane_voip_t* engine, int16_t* block, int count) {
  if (!IsBlock(engine, block, count)) return -1;
  const ScopedFlushToZero flush;
  const Stopwatch watch;
  Block internal{};
  engine->conv_capture_in.Run(block, engine->caller_frames, internal.data());
  const bool speech = ProcessCapture(*engine, internal);
  engine->conv_capture_out.Run(internal.data(), engine->frames(), block);
  watch.Stop("orvane_voip_process_capture");
  return speech;
}

void MISTRA_orvane_voip_process_render(orvane_voip_t* engine, const int16_t* block, int count) {
  if (!IsBlock(engine, block, count)) return;
  const ScopedFlushToZero flush;
  orvane_voip_t& e = *engine;
  Block internal{};
  e.conv_render_in.Run(block, e.caller_frames, internal.data());
  e.render_db = LevelDb(e, e.level_render, internal);
  if (e.separate_render) {
    ProcessChannels(internal.data(), e.count(), e.channels, internal.data(), [&](int c, int16_t* samples, int frames) {
      MISTRA_orvane_aec_far_run(e.lanes[c].aec.get(), samples, frames);
    });
    return;
  }
  const Block mono = Mono(e, e.s2m_render, internal, e.frames());
  for (Channel& lane : e.lanes) MISTRA_orvane_aec_far_run(lane.aec.get(), mono.data(), e.frames());
}
