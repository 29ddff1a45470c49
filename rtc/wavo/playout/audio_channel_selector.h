#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/task/clock.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/records/users.h"

namespace wavo {

// Picks the loudest channels when more people talk than the room lets be heard. Any thread.
class AudioChannelSelector {
 public:
  struct Params {
    bool operator==(const Params&) const = default;

    uint32_t max_count = 6;                      // 0 for no limit.
    std::vector<uint64_t> default_selected_ids;  // These always play, and each takes a place.
  };

  explicit AudioChannelSelector(std::shared_ptr<mistra::OnlineLogger> logger) : logger_(std::move(logger)) {}

  void AddChannel(const InnerChannelId& id);
  void RemoveChannel(const InnerChannelId& id);
  bool IsChannelSelected(const InnerChannelId& id) const;
  // Takes one packet's energy, and tells whether its channel plays.
  bool SetEnergy(const InnerChannelId& id, uint16_t energy);

  // Both tell whether the parameters changed. The server's win unless the application overrides them.
  bool SetServerConfig(uint32_t max_count);
  bool SetParams(const Params& params, bool override);
  void Clean();
  uint32_t GetMaxSelectedChannelCount() const;
  std::string ToString() const { return logger_->ToString(); }

 private:
  enum class ParamsPriority { kInitial = 1, kApplication, kServer };
  using Key = std::pair<uint64_t, StreamType>;

  struct ChannelInfo {
    // Without the pauses and the peaks. Nothing if that leaves nothing.
    std::optional<uint32_t> TypicalEnergy() const;

    std::array<uint16_t, 50> energies{};
    size_t next_index = 0;
    uint16_t window_max = 0;
    int window_count = 0;
    task::TimePoint last_update;
  };

  static Key KeyOf(const InnerChannelId& id) { return {id.tiny_id, id.stream_type}; }
  uint32_t SelectableCount() const;
  bool Apply(const Params& params, ParamsPriority priority);
  std::optional<Key> FindChannelToReplace(uint16_t candidate_energy) const;

  const std::shared_ptr<mistra::OnlineLogger> logger_;
  mutable std::mutex mutex_;
  Params params_;
  ParamsPriority priority_ = ParamsPriority::kInitial;
  bool params_locked_by_app_ = false;
  std::map<Key, ChannelInfo> channels_;
  std::set<Key> selected_;
};

}  // namespace wavo
