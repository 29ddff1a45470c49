/*
 * Reverberates a signal one sample at a time and makes two outputs from one input. gverb_do first
 * reads the reflections and the ends of the four feedback lines, and only then writes the new
 * input and the mixed feedback. The sum of what it read passes through three diffusers on each
 * side, whose different lengths set the two outputs apart. Construction has to fix the line
 * lengths first, then the decay, then the gains of the taps, since each step uses the one before.
 */
#include "compute/orvane/reverb/room_reverb.h"

#include <cmath>

namespace {

constexpr int kOrder = RoomReverb::kOrder;
constexpr float kSpeedOfSound = 340;  // m/s

// Relative to the time that sound needs to cross the room.
constexpr std::array<double, kOrder> kLineLengths = {1.0, 0.81649, 0.7071, 0.63245};
constexpr std::array<double, kOrder> kTapPositions = {0.41, 0.3, 0.155, 0};
constexpr int kFirstReflection = 5;  // Samples.

// A chain is as long as the shortest line of the network. The spread moves its inner joints, differently on each side.
std::array<Diffuser, kOrder> DiffuserChain(int total_length, float first_spread, float second_spread) {
  // The base lengths 210, 159, 562 and 410 add up to 1341, and the spreads cancel in the sum. A
  // spread of 15 gives 1 and 38 on the left, thus 210, 160, 599 and 372, which is 1341 again.
  const float scale = total_length / 1341.0f;
  const int first = static_cast<int>(first_spread);
  const int second = static_cast<int>(second_spread);
  const auto diffuser = [scale](int length, float coefficient) {
    return Diffuser{FixedDelay(static_cast<int>(length * scale)), coefficient};
  };
  return {diffuser(210, 0.75f), diffuser(159 + first, 0.75f), diffuser(562 + second - first, 0.625f),
          diffuser(410 - second, 0.625f)};
}

float DiffuseOutput(std::array<Diffuser, kOrder>& chain, float x) {
  return chain[3].Step(chain[2].Step(chain[1].Step(x)));
}

}  // namespace

// Solves alpha^samples = 0.001: 8 s at 48 kHz are 384000 samples and give about 0.999982. A time
// of zero or less gives 0, and nothing circulates.
void orvane::SetReverbTime(RoomReverb& reverb, float seconds) {
  constexpr double kMinus60Db = 0.001;
  const double samples = std::trunc(reverb.sample_rate * seconds);
  reverb.reverb_time = seconds;
  reverb.alpha = samples > 0 ? std::pow(kMinus60Db, 1 / samples) : 0;
  for (int i = 0; i < kOrder; ++i) {
    // The power of its own length lets a long line fade as fast as a short one.
    reverb.fdn_gains[i] = -std::pow(static_cast<float>(reverb.alpha), static_cast<float>(reverb.fdn_lengths[i]));
  }
}

RoomReverb* MISTRA_icm_gverb_new(int sample_rate, float max_room_size, float room_size, float reverb_time,
                                 float damping, float spread, float input_bandwidth, float early_level,
                                 float tail_level) {
  // Negating the whole test also turns away a NaN room size.
  if (sample_rate <= 0 || !(room_size > 0 && room_size <= max_room_size)) return nullptr;
  auto* reverb = new RoomReverb{.sample_rate = sample_rate,
                                .tail_level = tail_level,
                                .early_level = early_level,
                                .input_damper = {1 - input_bandwidth}};
  const float largest_delay = sample_rate * room_size / kSpeedOfSound;
  for (int i = 0; i < kOrder; ++i) {
    const auto length = std::lrint(static_cast<float>(largest_delay * kLineLengths[i]));
    reverb->fdn_lines[i] = FixedDelay(static_cast<int>(length));
    // A line holds at least one sample even if `length` is 0, and the gain must fit the real
    // delay.
    reverb->fdn_lengths[i] = reverb->fdn_lines[i].size();
    reverb->fdn_dampers[i] = {damping};
  }
  orvane::SetReverbTime(*reverb, reverb_time);

  reverb->left_diffusers = DiffuserChain(reverb->fdn_lengths.back(), spread * 0.125541f, 3 * spread * 0.854046f);
  reverb->right_diffusers = DiffuserChain(reverb->fdn_lengths.back(), spread * -0.568366f, 3 * spread * -0.126815f);
  for (int i = 0; i < kOrder; ++i) {
    reverb->taps[i] = static_cast<int>(kFirstReflection + largest_delay * kTapPositions[i]);
    reverb->tap_gains[i] = static_cast<float>(std::pow(reverb->alpha, reverb->taps[i]));
  }
  // The first tap is the longest, and Read() takes ages only up to the size of the line.
  reverb->tap_line = FixedDelay(reverb->taps.front());
  return reverb;
}

void MISTRA_icm_gverb_flush(RoomReverb* reverb) {
  reverb->input_damper.state = 0;
  reverb->tap_line.Clear();
  for (int i = 0; i < kOrder; ++i) {
    reverb->fdn_lines[i].Clear();
    reverb->fdn_dampers[i].state = 0;
    reverb->left_diffusers[i].line.Clear();
    reverb->right_diffusers[i].line.Clear();
  }
}

void MISTRA_icm_gverb_free(RoomReverb* reverb) { delete reverb; }

void gverb_do(RoomReverb* reverb, float* left, float* right, float x) {
  constexpr float kLargestInput = 100000;
  RoomReverb& r = *reverb;
  // Written so that NaN fails the test too; it would otherwise circulate in the feedback lines
  // until a flush.
  if (!(std::abs(x) <= kLargestInput)) x = 0;

  std::array<float, kOrder> early;
  std::array<float, kOrder> tail;
  float sum = 0;
  for (int i = 0; i < kOrder; ++i) {
    early[i] = r.tap_gains[i] * r.tap_line.Read(r.taps[i]);
    tail[i] = r.fdn_dampers[i].Step(r.fdn_gains[i] * r.fdn_lines[i].Oldest());
    const float part = r.tail_level * tail[i] + r.early_level * early[i];
    sum += i % 2 == 0 ? part : -part;
  }
  sum += x * r.early_level;
  r.tap_line.Write(r.left_diffusers[0].Step(r.input_damper.Step(x)));

  const auto [a, b, c, d] = tail;
  // Half of this matrix is orthogonal, so mixing keeps the energy and leaves the decay to the
  // gains and dampers: a tail of 1, 0, 0, 0 becomes 0.5, 0.5, -0.5, 0.5, whose squares add up to
  // 1.
  const std::array mixed = {a + b - c - d, a - b - c + d, -a + b - c + d, a + b + c + d};
  for (int i = 0; i < kOrder; ++i) r.fdn_lines[i].Write(early[i] + mixed[i] / 2);

  *left = DiffuseOutput(r.left_diffusers, sum);
  *right = DiffuseOutput(r.right_diffusers, sum);
}
