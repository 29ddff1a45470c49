#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/task/runner.h"
#include "rtc/mistra_base/config/server_config.h"
#include "rtc/mistra_base/dump/dump_file_storage.h"
#include "rtc/mistra_base/dump/dump_points.h"

namespace mistra {

// Writes the media that passes a dump point into "mistra_debug" on the desktop, while "debug.cfg" there enables that
// point and the service does not forbid it. Any thread; no call waits for the disk.
class DumpWriter {
 public:
  static constexpr char kBaseConfigKeyForbidLocalDumping[] = "Mistra.Base.forbid.local.dumping";

  static DumpWriter* GetInstance();

  DumpWriter();
  ~DumpWriter();

  // Cheap when the point is off. The dump name ends the file's name.
  void Write(std::string_view point, std::string_view dump_name, ByteSpan bytes);
  void Write(std::string_view point, std::string_view dump_name, const void* bytes, size_t length) {
    Write(point, dump_name, {static_cast<const uint8_t*>(bytes), length});
  }
  // Begins a new file for the point.
  void Restart(std::string_view point);
  void SetServerConfig(const std::optional<ServerBaseConfig>& config);

 private:
  using Points = std::set<std::string, std::less<>>;

  bool IsEnabled(std::string_view point) const;
  void ScheduleCheckIfDue();

  // On the runner, and in the constructor.
  void DoCheck();
  Points CheckDumpConfig();
  void CheckDumpFiles(bool dumping);
  void Enable(Points points);

  const fs::path config_file_;
  DumpFileStorage storage_;
  uint32_t clean_time_s_ = StorageConfig().clean_time_s;
  std::atomic<bool> forbidden_ = false;
  std::atomic<int64_t> last_check_ms_ = 0;
  mutable std::mutex points_mutex_;
  Points enabled_points_;
  const task::RunnerPtr runner_;
};

}  // namespace mistra
