#include "rtc/wavo/playout/audio_channel_selector.h"

#include <algorithm>
#include <cmath>

namespace wavo {
namespace {

constexpr int kReportsPerRanking = 5;
constexpr std::chrono::milliseconds kStaleAfter{500};
constexpr int kSpeechDb = -30;

float Decibels(uint32_t energy) { return 20 * std::log10(std::max(energy, 1u) / 32768.0f); }

int Volume(uint16_t energy) { return energy == 0 ? -90 : static_cast<int>(Decibels(energy) - 0.5f); }

}  // namespace

std::optional<uint32_t> AudioChannelSelector::ChannelInfo::TypicalEnergy() const {
  const auto [quietest, loudest] = std::ranges::minmax(energies);
  const int low = std::max(kSpeechDb, Volume(quietest) + 1);
  const int high = Volume(loudest) - 2;
  uint32_t sum = 0, count = 0;
  for (const uint16_t energy : energies) {
    if (const int volume = Volume(energy); volume < low || volume > high) continue;
    sum += energy;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

void AudioChannelSelector::AddChannel(const InnerChannelId& id) {
  const std::lock_guard lock(mutex_);
  channels_.try_emplace(KeyOf(id));
}

void AudioChannelSelector::RemoveChannel(const InnerChannelId& id) {
  const std::lock_guard lock(mutex_);
  channels_.erase(KeyOf(id));
  selected_.erase(KeyOf(id));
  std::erase(params_.default_selected_ids, id.tiny_id);
}

bool AudioChannelSelector::IsChannelSelected(const InnerChannelId& id) const {
  const std::lock_guard lock(mutex_);
  return SelectableCount() == 0 || selected_.size() < SelectableCount() || selected_.contains(KeyOf(id));
}

bool AudioChannelSelector::SetEnergy(const InnerChannelId& id, uint16_t energy) {
  const std::lock_guard lock(mutex_);
  if (SelectableCount() == 0) return true;
  const auto channel = channels_.find(KeyOf(id));
  if (channel == channels_.end()) return false;

  ChannelInfo& info = channel->second;
  info.energies[info.next_index] = energy;
  info.next_index = (info.next_index + 1) % info.energies.size();
  info.last_update = task::Now();
  if (selected_.contains(channel->first)) return true;

  if (selected_.size() >= SelectableCount()) {
    info.window_max = std::max(info.window_max, energy);
    if (++info.window_count < kReportsPerRanking) return false;
    info.window_count = 0;
    const std::optional<Key> loser = FindChannelToReplace(std::exchange(info.window_max, 0));
    if (!loser) return false;
    selected_.erase(*loser);
  }
  selected_.insert(channel->first);
  return true;
}

std::optional<AudioChannelSelector::Key> AudioChannelSelector::FindChannelToReplace(uint16_t candidate_energy) const {
  std::optional<Key> weakest;
  uint32_t weakest_energy = UINT32_MAX;
  for (const Key& key : selected_) {
    const ChannelInfo& info = channels_.at(key);
    const std::optional<uint32_t> energy = info.TypicalEnergy();
    if (!energy || task::Now() - info.last_update > kStaleAfter) return key;
    if (*energy < weakest_energy) {
      weakest = key;
      weakest_energy = *energy;
    }
  }
  // The margin keeps two quiet channels from trading places all the time.
  const float margin_db = Decibels(weakest_energy) > kSpeechDb ? 0 : 3;
  return Decibels(candidate_energy) > Decibels(weakest_energy) + margin_db ? weakest : std::nullopt;
}

bool AudioChannelSelector::SetServerConfig(uint32_t max_count) {
  const std::lock_guard lock(mutex_);
  return !params_locked_by_app_ && Apply({max_count, {}}, ParamsPriority::kServer);
}

bool AudioChannelSelector::SetParams(const Params& params, bool override) {
  const std::lock_guard lock(mutex_);
  if (override) {
    params_locked_by_app_ = true;
    priority_ = ParamsPriority::kInitial;
  }
  return Apply(params, ParamsPriority::kApplication);
}

bool AudioChannelSelector::Apply(const Params& params, ParamsPriority priority) {
  if (priority < priority_) return false;
  priority_ = priority;
  if (params == params_) return false;
  params_ = params;
  std::erase_if(selected_, [&](const Key& key) { return std::ranges::count(params.default_selected_ids, key.first); });
  while (selected_.size() > SelectableCount()) selected_.erase(selected_.begin());
  return true;
}

void AudioChannelSelector::Clean() {
  const std::lock_guard lock(mutex_);
  params_ = {};
  priority_ = ParamsPriority::kInitial;
  selected_.clear();
}

uint32_t AudioChannelSelector::GetMaxSelectedChannelCount() const {
  const std::lock_guard lock(mutex_);
  return SelectableCount();
}

uint32_t AudioChannelSelector::SelectableCount() const {
  const size_t reserved = params_.default_selected_ids.size();
  return reserved < params_.max_count ? params_.max_count - reserved : params_.max_count;
}

}  // namespace wavo
