/*
 * Judges a stream of 16-bit samples block by block and keeps verdicts on long silence, overload
 * and lost samples. Process splits a frame into two blocks, and AnalyseBlock runs the checks that
 * Init enabled. Silence is a run of quiet blocks, overload is judged from a group of loud peaks,
 * and lost samples from clicks in the spectrum. The last two verdicts are held for a time. Nothing
 * here locks, so calls must not overlap.
 */
#include "rtc/audio/statistics/wave_audio_abnormal_detect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rtc/audio/common_audio/energy_calculator.h"

namespace mistra::waveaudiodetect {
namespace {

constexpr int kBlocksPerSecond = 100;

struct Mode {
  int overload_amplitude;
  float peak_decay_per_block;
  float overload_ratio;
};
constexpr Mode kModes[] = {{31000, 3.5f, 0.85f}, {25000, 3.0f, 0.65f}};

// The square root of the summed squared deviations from the mean.
double Scatter(double sum, double square_sum, double count) {
  // For samples 1 and 3 this is sqrt(10 - 16 / 2) = 1.41, which StandardDeviation divides by
  // sqrt(2) to get 1. Rounding can push the difference just below zero, and max keeps the root
  // from giving NaN.
  return std::sqrt(std::max(square_sum - sum * sum / count, 0.0));
}

double StandardDeviation(std::span<const int16_t> block) {
  int64_t sum = 0;
  int64_t square_sum = 0;
  for (const int sample : block) {
    sum += sample;
    square_sum += sample * sample;
  }
  return Scatter(sum, square_sum, block.size()) / std::sqrt(block.size());
}

}  // namespace

int WaveAudioAbnormalDetect::Init(int sample_rate, Checks checks) {
  constexpr int kRates[] = {8000, 16000, 32000, 44100, 48000};
  checks_ = checks;
  // Cleared first, so that after a refused rate Process returns -1 rather than run with the old
  // length.
  block_length_ = 0;
  if (std::ranges::count(kRates, sample_rate) == 0) return -1;
  block_length_ = sample_rate / kBlocksPerSecond;
  silent_blocks_ = 0;
  overloaded_ = samples_lost_ = false;
  if (checks.sample_loss) InitSpectrum(sample_rate);
  return 0;
}

void WaveAudioAbnormalDetect::InitSpectrum(int sample_rate) {
  constexpr int kLowestRateWithBand = 32000;
  constexpr double kQuarterTurn = std::numbers::pi / 2;
  const int half = sample_rate == 44100 ? 480 : sample_rate / kBlocksPerSecond;
  fft_.emplace(2 * half);
  latest_.resize(2 * half);
  spectrum_.resize(2 * fft_->bin_count());
  window_.resize(half);
  for (int i = 0; i < half; ++i) {
    window_[i] = std::sin(kQuarterTurn * std::pow(std::sin((i + 0.5) * kQuarterTurn / half), 2));
  }
  // Below 32000 all three bins are 0: the band activity is then 0 and IsClick returns false, so no
  // clicks are counted.
  const auto bin = [&](int hz) { return sample_rate < kLowestRateWithBand ? 0 : hz / (sample_rate / (half + 1)); };
  bin_12k_ = bin(12000);
  bin_13k_ = bin(13000);
  bin_15k_ = bin(15000);
  high_band_peak_ = 0;
  high_band_peak_block_ = 0;
}

int WaveAudioAbnormalDetect::SetWorkMode(int mode) {
  if (mode < 0 || mode >= std::ssize(kModes)) return -1;
  mode_ = mode;
  return 0;
}

bool WaveAudioAbnormalDetect::GetLongSilentStatus() const { return silent_blocks_ > 5 * kBlocksPerSecond; }

int WaveAudioAbnormalDetect::Process(std::span<const int16_t> frame) {
  if (block_length_ == 0) return -1;
  if (frame.size() != 2 * block_length_) return -2;
  AnalyseBlock(frame.first(block_length_));
  AnalyseBlock(frame.last(block_length_));
  return 0;
}

void WaveAudioAbnormalDetect::AnalyseBlock(std::span<const int16_t> block) {
  constexpr double kSilentDeviation = 1.5;
  constexpr double kAudibleDeviation = 10;
  constexpr double kLoudDeviation = 2000;
  constexpr int kClicksPerVerdict = 3;
  const double deviation = StandardDeviation(block);

  if (checks_.long_silence) silent_blocks_ = deviation < kSilentDeviation ? silent_blocks_ + 1 : 0;

  if (checks_.sample_loss) {
    UpdateSpectrum(block);
    UpdateBandActivity();
    // The spectrum and the activity must be current before IsClick reads them. A nearly silent
    // block skips IsClick, and with it the update of the band's peak. Clicks add up over any
    // length of time until the third.
    if (deviation > kAudibleDeviation && IsClick() && ++clicks_ == kClicksPerVerdict) {
      clicks_ = 0;
      sample_loss_hold_ = kBlocksPerSecond / 2;
    }
    samples_lost_ = sample_loss_hold_ > 0;
    if (samples_lost_) --sample_loss_hold_;
  }

  if (checks_.overload) {
    const int peak = audio::MaxAbsValue(block);
    if (deviation > kLoudDeviation && peak > kModes[mode_].overload_amplitude) peak_candidates_.push_back(peak);
    if (block_count_ % kBlocksPerSecond == 0) CheckOverload();
    if (overload_hold_ > 0) {
      --overload_hold_;
    } else {
      overloaded_ = false;
    }
  }
  ++block_count_;
}

// Clipping shows as peaks that are all alike.
void WaveAudioAbnormalDetect::CheckOverload() {
  constexpr size_t kMinCandidates = 51;
  // Too few candidates are kept, not dropped, and so gather over several seconds.
  if (peak_candidates_.size() < kMinCandidates) return;
  for (const double peak : peak_candidates_) {
    ++peak_count_;
    peak_sum_ += peak;
    peak_square_sum_ += peak * peak;
  }
  // The mean of all candidates so far plus their deviation over 2 * sqrt(count): with 100 peaks
  // that deviate by 200, 10 above the mean. Identical peaks give the mean itself, which all of
  // them reach.
  const double threshold = (peak_sum_ + Scatter(peak_sum_, peak_square_sum_, peak_count_) / 2) / peak_count_;
  const auto strong = std::ranges::count_if(peak_candidates_, [=](int peak) { return peak >= threshold; });
  if (strong > kModes[mode_].overload_ratio * peak_candidates_.size()) {
    overloaded_ = true;
    overload_hold_ = 5 * kBlocksPerSecond;
  }
  peak_candidates_.clear();
}

void WaveAudioAbnormalDetect::UpdateSpectrum(std::span<const int16_t> block) {
  // shift_left returns where the freed tail begins, and the new block goes there: at 48000, 480
  // old samples stay in front of 480 new ones.
  std::ranges::copy(block, std::shift_left(latest_.begin(), latest_.end(), block.size()));
  const size_t length = latest_.size();
  std::ranges::transform(latest_, spectrum_.begin(), [length](float sample) { return sample / length; });
  for (size_t i = 0; i < block.size(); ++i) {
    spectrum_[i] *= window_[i];
    spectrum_[length - 1 - i] *= window_[i];
  }
  fft_->Forward(spectrum_.data(), spectrum_.data());
}

float WaveAudioAbnormalDetect::Power(int bin) const {
  return spectrum_[2 * bin] * spectrum_[2 * bin] + spectrum_[2 * bin + 1] * spectrum_[2 * bin + 1];
}

void WaveAudioAbnormalDetect::UpdateBandActivity() {
  constexpr float kLoudShareOfRange = 0.65f;
  // Uses the range known before this block: from -6 to 4 the threshold is 0.5. The range only ever
  // widens.
  const float threshold = std::lerp(min_log_energy_, max_log_energy_, kLoudShareOfRange);
  float loud_bins = 0;
  for (int bin = bin_12k_ + 1; bin < bin_15k_; ++bin) {
    // The floor keeps log10 away from zero, which would pull the minimum to minus infinity for
    // good.
    const float log_energy = std::log10(Power(bin) + kEnergyFloor);
    if (log_energy > threshold) ++loud_bins;
    max_log_energy_ = std::max(max_log_energy_, log_energy);
    min_log_energy_ = std::min(min_log_energy_, log_energy);
  }
  activity_ = {activity_[1], activity_[2], bin_15k_ > 0 ? loud_bins / (bin_15k_ - bin_12k_ - 1) : 0};
}

// A click fills the band for a single block, evenly, and is no mere echo of a louder one.
bool WaveAudioAbnormalDetect::IsClick() {
  constexpr float kMinActivity = 0.85f;
  constexpr float kMinProminence = 0.0625f;
  constexpr double kMinMagnitude = 0.1;
  constexpr double kMaxSpread = 0.15;
  const int bins = bin_15k_ - bin_13k_;
  if (bins <= 0) return false;
  double sum = 0;
  double square_sum = 0;
  for (int bin = bin_13k_ + 1; bin <= bin_15k_; ++bin) {
    sum += std::sqrt(Power(bin));
    square_sum += Power(bin);
  }
  const double mean = sum / bins;
  // In mode 0 a peak of 7 from two blocks ago counts as 7 / 3.5^2 = 0.57. A louder mean replaces
  // it whatever the verdict below.
  const double decayed_peak =
      high_band_peak_ / std::pow(kModes[mode_].peak_decay_per_block, block_count_ - high_band_peak_block_);
  if (mean > decayed_peak) {
    high_band_peak_ = static_cast<float>(mean);
    high_band_peak_block_ = block_count_;
  }
  // The middle block is the previous one, so a click is judged one block late, once its successor
  // is known. A middle of 0.9 between neighbours of 0.6 gives 0.09, above 0.0625 * 0.9 = 0.056;
  // neighbours of 0.7 give 0.04 and fail.
  const auto [before, middle, after] = activity_;
  return middle > kMinActivity && (middle - before) * (middle - after) > kMinProminence * middle &&
         mean > kMinMagnitude && Scatter(sum, square_sum, bins) / bins < kMaxSpread && mean >= decayed_peak;
}

}  // namespace mistra::waveaudiodetect
