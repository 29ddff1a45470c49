#include "rtc/wavo/playout/loss_adaptation.h"

namespace wavo::playout {
namespace {

using namespace std::chrono_literals;

constexpr int kMinRoundTrip = 100;
constexpr int kSmallDelay = 50;
constexpr LossAdaptation::Extra kMaxExtra{600, 800};
constexpr LossAdaptation::Extra kStepDownUnderLoss{10, 25};
constexpr LossAdaptation::Extra kStepDown{25, 50};

int Percent(int64_t part, int whole) { return part > 0 && part < whole ? 100 * part / whole : 0; }

}  // namespace

LossAdaptation::Extra LossAdaptation::Update(int rtt, const LossWindow& window) {
  loss_percent_ = (loss_percent_ + Percent(window.expected - window.ordinary, window.expected)) / 2;
  discard_peak_ = std::max(std::exchange(discarded_, 0), discard_peak_ - 1);
  const int round_trip = std::max(rtt, kMinRoundTrip);

  const std::optional<Extra> need = Need(round_trip, Percent(window.Unrecovered(), window.expected) > 0);
  if (need) last_need_ = task::Now();
  const task::Duration calm = task::Now() - last_need_;
  const Extra precaution = calm > 20s ? Extra{} : Extra{calm > 10s ? kSmallDelay : round_trip, round_trip};

  const Extra floor = need.value_or(precaution);
  const Extra step = need ? kStepDownUnderLoss : kStepDown;
  extra_.delay = std::max(floor.delay, extra_.delay - step.delay);
  extra_.expired_duration = std::max(floor.expired_duration, extra_.expired_duration - step.expired_duration);
  return {std::min(extra_.delay, kMaxExtra.delay), std::min(extra_.expired_duration, kMaxExtra.expired_duration)};
}

std::optional<LossAdaptation::Extra> LossAdaptation::Need(int round_trip, bool residual_loss) const {
  if (loss_percent_ > 45) return Extra{2 * round_trip, 3 * round_trip};
  if (loss_percent_ > 35) return Extra{3 * round_trip / 2, 5 * round_trip / 2};
  if (loss_percent_ > 25 || (loss_percent_ > 15 && residual_loss)) return Extra{round_trip, 2 * round_trip};
  if (!residual_loss && discard_peak_ == 0) return std::nullopt;

  constexpr int kRoundTripsByDiscards[] = {1, 2, 3, 4, 4, 4, 5};
  const int delay_without_loss = discard_peak_ > 0 ? kMinRoundTrip : kSmallDelay;
  return Extra{loss_percent_ > 0 ? round_trip : delay_without_loss,
               round_trip * kRoundTripsByDiscards[std::min<int>(discard_peak_, std::size(kRoundTripsByDiscards) - 1)]};
}

}  // namespace wavo::playout
