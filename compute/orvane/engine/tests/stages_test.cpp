/*
 * Checks single stages closely: some through a Call with the others switched off, some by calling
 * a stage's own functions without an engine. The signals are mostly synthetic, such as tones,
 * repeated noise or a constant, so that the right answer can be worked out by hand. Stages keep
 * state from block to block, so many tests run a number of blocks first and judge the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "compute/orvane/delay/probes.h"
#include "compute/orvane/engine/tests/call.h"
#include "compute/orvane/gain/dsp_agc.h"
#include "compute/orvane/gain/gain_curves.h"
#include "compute/orvane/speech/lpc_envelope.h"
#include "compute/orvane/suppressor/ns_state.h"
#include "compute/orvane/vad/special_signal.h"

namespace orvane::test {
namespace {

constexpr int kRate = 16000;
constexpr int kBlock = kRate / 50;

TEST(Echo, LeavesTheTalkerWholeWhenNothingIsPlayed) {
  Call call(kRate);
  call.Send(kSetNoiseSuppression, 0);
  call.Send(kSetEchoReferenceMode, 0);
  Pcm tone = Tone(700, kRate, kRate);
  // Calls the capture side directly, because Call::Run would play silence and this case needs no
  // playout at all.
  for (int at = 0; at < kRate; at += kBlock) MISTRA_orvane_voip_process_capture(call.engine.get(), &tone[at], kBlock);
  EXPECT_GT(FitTone(tone, 700, kRate).sinad_db, 50);
}

TEST(Echo, IsRemovedWhenSwitchedOnDuringACall) {
  const Pcm far = Speech(Talker::kFar, kRate, 12);
  const Pcm mic = Echo(far, kRate, 60);
  Call call(kRate);
  call.Send(kSetEchoCancellation, 0);
  call.Run(mic, far);
  call.Send(kSetEchoCancellation, 1);
  // The second run starts the signals from the beginning, so the canceller gets ten seconds to
  // learn after the switch.
  EXPECT_GE(LevelDb(mic, kRate, 10, 12) - LevelDb(call.Run(mic, far), kRate, 10, 12), 35);
}

TEST(Echo, HoldsAFixedDelayWithinItsHistory) {
  Call call(kRate);
  // 100 ms are 25 steps of 4 ms. 60000 ms would be 15000 steps and is held at 499, the end of the
  // history.
  for (const auto& [ms, blocks] : {std::pair(100, 25), {60000, 499}}) {
    call.Send(kSetFixedDelayMs, ms);
    call.Run(PcmNoise(kRate));
    EXPECT_EQ(call.Ask(kGetDelay), blocks);
  }
}

TEST(VoiceGate, ShutsAfterTheHangOverAndOpensForSpeech) {
  Call call(kRate);
  for (const int command : {kSetVoiceDetection, kSetVoiceGate}) call.Send(command, 1);
  // The suppressor would lower the noise by itself, and then silence at the output would prove
  // nothing about the gate.
  for (const int command : {kSetEchoCancellation, kSetNoiseSuppression}) call.Send(command, 0);
  const Pcm out = call.Run(PcmNoise(4 * kRate, 30));
  EXPECT_GT(Rms(std::span(out).first(kRate)), 10);
  // Exactly zero: a shut gate lets nothing through. The first second still passes, as the gate has
  // not shut yet.
  EXPECT_EQ(Rms(std::span(out).last(kRate)), 0);
  EXPECT_GT(Rms(call.Run(Speech(Talker::kNear, kRate, 1))), 500);
}

TEST(GainStateFile, CarriesTheGainOverUnlessItIsDamaged) {
  // Needs HOME to be set and no such file in it, since the first reading below expects the gain of
  // a fresh start.
  std::string path = std::filesystem::path(std::getenv("HOME")) / "gain.state";
  const auto first_gain_db = [&] {
    Call call(kRate);
    call.Send(kSetGainControl, 1);
    call.Send(kSetBoostRange, std::array<float, 4>{0, 0, 30, 0});  // A boost without steps.
    // Sent without Send, which would pass the address of the pointer instead of the characters.
    MISTRA_orvane_voip_ctrl(call.engine.get(), kSetGainStateFile, path.data());
    call.Run(Pcm(kBlock));
    return call.Send(kGetGainDb, 0.0f);
  };
  EXPECT_NEAR(first_gain_db(), 9, 0.01);
  ASSERT_EQ(std::filesystem::file_size(path), 680u);
  // 65535 stands for a gain of one, so this is a gain of five. It goes into the last four bytes of
  // the 680, at offset 676.
  const int32_t word = 65535 * 5;  // 13.98 dB, of which the whole part counts.
  // Opening for both reading and writing keeps the rest of the file; writing alone would empty it.
  std::fstream(path, std::ios::in | std::ios::out).seekp(676).write(reinterpret_cast<const char*>(&word), sizeof word);
  EXPECT_NEAR(first_gain_db(), 13, 0.01);
  // Cuts the last word in half. The file must then be ignored as a whole, which brings back the 9
  // dB.
  std::filesystem::resize_file(path, 678);
  EXPECT_NEAR(first_gain_db(), 9, 0.01);
}

TEST(DigitalGain, SpansItsRangeOnEachChannel) {
  const Handle<DspAgc, MISTRA_dsp_agc_close> agc(MISTRA_dsp_agc_open(44100, 2));
  Pcm block;
  for (int i = 0; i < 50; ++i) {
    // Built anew in each pass because the gain is applied in place. One second of a full-scale
    // left and a very quiet right channel lets both gains settle.
    block = Interleave({Pcm(882, INT16_MAX), Pcm(882, 10)});
    MISTRA_dsp_agc_run(agc.get(), block.data(), block.size());
  }
  // The ends of the table, 52061 and 1165393, each moved toward its entry 38490 by the gate's 224 / 256.
  EXPECT_NEAR(block.end()[-2], 25182, 30);
  // 38490 + (1165393 - 38490) * 224 / 256 is about 1024530. Over 65536 that is a gain of 15.63,
  // which turns 10 into 156. The left channel works out the same way, with a gain of 0.77.
  EXPECT_NEAR(block.end()[-1], 156, 4);
}

TEST(GainCurves, FollowTheNoiseFloorAndFindClipping) {
  StaticCurve curve;
  MISTRA_UpdateCurv3(&curve, 0, 0, -90);
  EXPECT_NEAR(curve.points[2].x, -37.78, 0.01);
  EXPECT_NEAR(curve.points[2].y, -36.03, 0.01);
  // Pins the exact thresholds: 21 samples in a row at 30000 pass, 22 count as clipping, and 40
  // give the higher grade. The level need not be full scale.
  for (const auto& [run, result] : {std::pair(21, 0), {22, 1}, {40, 2}}) {
    Pcm block(kBlock);
    std::fill_n(block.begin(), run, 30000);
    EXPECT_EQ(MISTRA_ClippingDetec(block.data(), kBlock, 1, kRate), result);
  }
}

// Shuts everything above 2 kHz.
struct LowPassModel : nn_model_t {
  // 257 bins span 0 to 8 kHz at 31.25 Hz each, so the first 64 end at 2 kHz.
  LowPassModel() { std::fill_n(gain.begin(), 64, 1.0f); }
  const float* CalcGain(const float*, int) override { return gain.data(); }
  // Answers the question for the gain's length with 257 and refuses all other queries.
  int Control(int query, void* out) override { return query == kGainLength && Answer(out, 257) ? 0 : -1; }
  std::array<float, 257> gain{};
};

TEST(Suppressor, MergesAModelsGainAndKeepsAnOutputWithoutIt) {
  NsState* ns = nullptr;
  MISTRA_ORVANE_Ns_Create(&ns);
  const Handle<NsState, MISTRA_ORVANE_Ns_Free> owner(ns);
  MISTRA_ORVANE_Ns_Init(ns, kRate, 20);
  MISTRA_ORVANE_Ns_Set_NRpolicy(ns, -4);
  MISTRA_ORVANE_Ns_set_DetectNoisy(ns, 1);
  // The model is put in place by hand instead of being loaded, so the state has to be set by hand
  // as well. `ns` owns it from here.
  ns->nn_model.reset(new LowPassModel);
  ns->rnn_state = ns::kNeuralOn;
  // 4 kHz fits 80 whole periods into a block, so feeding the same block again and again gives an
  // unbroken tone.
  const Pcm tone = Tone(4000, kRate, kBlock);
  const auto settled_rms = [&] {
    Pcm out(kBlock);
    for (int i = 0; i < 30; ++i) MISTRA_ORVANE_Ns_Process(ns, tone.data(), out.data(), kBlock);
    return Rms(out);
  };
  // The model shuts this frequency, so the tone must fall by more than 40 dB, while the output
  // kept without the model holds it within 5 %.
  EXPECT_LT(settled_rms(), Rms(tone) / 100);
  EXPECT_NEAR(Rms({MISTRA_ORVANE_Get_ProcessOutNoRNN(ns), kBlock}) / Rms(tone), 1, 0.05);
  MISTRA_ORVANE_Ns_Set_RnnMode(ns, 0);
  EXPECT_NEAR(settled_rms() / Rms(tone), 1, 0.05);
}

TEST(LoopDetector, FindsASignalComingRoundAgain) {
  const auto detector = std::make_unique<LoopDetector>();
  detector->sample_rate = kRate;
  detector->line_delay_ms = 1000;
  detector->history_ms = 500;
  // Calcu has to follow the three settings it works from, and Reset comes after it, before the
  // first block.
  MISTRA_LOOP_DETECTCalcu_API(detector.get());
  MISTRA_LOOP_DETECTReset_API(detector.get());
  const Pcm round = PcmNoise(60 * kBlock);
  float similarity = 0, delay_ms = 0;
  for (int i = 0; i < 200; ++i) {
    // The 60 blocks last 1200 ms and start over again, so 200 blocks contain more than three
    // rounds. The expected delay is the length of one round.
    MISTRA_LOOP_DETECTRun_API(detector.get(), &round[i % 60 * kBlock], kBlock, &similarity, &delay_ms);
  }
  EXPECT_NEAR(delay_ms, 1200, 12);
}

TEST(SpecialSignal, ReportsAChimeForFourAndAHalfSeconds) {
  const Handle<SignalDetector, MISTRA_SignalDetector_Free> detector(MISTRA_SignalDetector_Initial(kRate));
  const Pcm chime = Sum(Tone(420, kRate, kRate / 2, 5000), Tone(530, kRate, kRate / 2, 5000));
  for (int i = 0; i < 25; ++i) {
    // Half a second is 25 blocks. The first 24 report nothing, and the last reports 224 blocks of
    // 20 ms, or 4.48 s.
    EXPECT_EQ(MISTRA_SignalDetector_Process(detector.get(), &chime[i * kBlock], kBlock), i == 24 ? 224 : 0);
  }
}

TEST(LpcEnvelope, RecoversAnAllPoleSpectrum) {
  std::vector<double> power;
  // 1.25 - cos(w) is the squared magnitude of 1 - 0.5 z^-1, so this spectrum has a single pole and
  // a numerator of 100.
  for (int k = 0; k < LpcAnalysisContext::kBins; ++k) power.push_back(100 / (1.25 - std::cos(M_PI * k / 320)));
  LpcAnalysisContext context;
  double a[17], error, envelope[512];
  float spectrum[642];
  // The expected 2 is the base-ten logarithm of that numerator.
  EXPECT_NEAR(MISTRA_calc_lpc_gain_lsf(&context, power.data(), a, &error), 2, 1e-4);
  // The first coefficient alone explains the spectrum, so the other fifteen must vanish.
  for (int k = 1; k <= 16; ++k) EXPECT_NEAR(a[k], k == 1 ? -0.5 : 0, 1e-4);
  MISTRA_calc_psd_res(&context, a, envelope, spectrum);
  // The envelope leaves out the numerator: at bin 0 it is 10 log10(1 / 0.25), about 6.02 dB.
  for (const int k : {0, 100, 320}) EXPECT_NEAR(envelope[k], 10 * std::log10(power[k] / 100), 1e-2);
}

TEST(OverlapFramer, RestoresItsInputAfterTheOverlap) {
  const ns::Framer framer(MISTRA_orvane_overlap_open(512, kBlock));
  const Pcm in = PcmNoise(5 * kBlock);
  Pcm out(in.size());
  for (size_t at = 0; at < in.size(); at += kBlock) {
    float frame[512];
    MISTRA_orvane_overlap_analysis_short(framer.get(), &in[at], frame);
    MISTRA_orvane_overlap_synthesis_short(framer.get(), frame, &out[at]);
  }
  // Frames of 512 advance by 320, so 192 samples overlap and the output lags by that much. From
  // there on it must equal the input sample for sample.
  EXPECT_TRUE(std::equal(out.begin() + 192, out.end(), in.begin()));
}

}  // namespace
}  // namespace orvane::test
