/*
 * Saves media blocks to disk for the points that a config file turns on. After a first check in
 * the constructor, callers' threads only test flags and post, and one serial queue reads the
 * config, changes the set of points and does the storage work. No timer drives the checks: a Write
 * more than 30 seconds after the last one schedules the next, and each check replaces the whole
 * set. A server ban empties that set and deletes the files.
 */
#include "rtc/mistra_base/dump/dump_writer.h"

#include "platform/base/file.h"
#include "platform/system/folders.h"
#include "platform/task/thread_pool.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/time/epoch.h"

namespace mistra {
namespace {

constexpr char kDumpConfig[] = "debug.cfg";
constexpr char kDumpDir[] = "mistra_debug";
constexpr char kFirstFindDumpConfigTimestamp[] = "first_find_dump_config_timestamp";
constexpr int64_t kCheckIntervalMs = 30'000;
constexpr uint64_t kMaxConfigSize = 1 << 20;

uint64_t SecondsSince1601() { return std::chrono::duration_cast<std::chrono::seconds>(WallTimeSince1601()).count(); }

std::string ReadDumpConfigContent(const fs::path& file) {
  std::error_code error;
  const uint64_t size = fs::file_size(file, error);
  if (error) return {};
  if (size <= kMaxConfigSize) return platform::ReadFile(file).value_or("");
  MISTRA_LOG(kError, "Invalid file size {}", size);
  return {};
}

// A forgotten file must not dump for ever: it expires from its creation or from when it was first found.
bool IsValidDumpConfig(const fs::path& file, std::optional<uint64_t> first_found, uint32_t valid_time_s) {
  // With a valid time of 3,600 s, a file first found 5,000 s ago fails here even if its creation
  // time is newer.
  if (first_found && *first_found < SecondsSince1601() - valid_time_s) return false;
  const auto created = platform::FileCreationTime(file);
  if (!created) MISTRA_LOG(kError, "Fail to get config file info");
  return created && task::WallNow() - *created <= std::chrono::seconds(valid_time_s);
}

}  // namespace

DumpWriter* DumpWriter::GetInstance() {
  static auto* const writer = new DumpWriter;
  return writer;
}

// Its queue is not one of the SDK's pool, since the writer outlives a stop of the base.
DumpWriter::DumpWriter()
    : config_file_(platform::system::DesktopFolder() / kDumpConfig),
      storage_(platform::system::DesktopFolder() / kDumpDir),
      last_check_ms_(task::NowMs()),
      runner_(task::CreateSerialQueue("DumpWriter")) {
  const auto store = PersistStorageFactory::GetGlobalStorage();
  forbidden_ = store && store->GetUint32(kBaseConfigKeyForbidLocalDumping).value_or(0) != 0;
  DoCheck();
}

DumpWriter::~DumpWriter() {
  // Queued tasks hold a bare this. The empty task runs after those posted before it, so waiting
  // for it lets them finish while the members still exist.
  runner_->PostAndWait([] {});
}

void DumpWriter::Write(std::string_view point, std::string_view dump_name, ByteSpan bytes) {
  if (forbidden_) return;
  ScheduleCheckIfDue();
  if (!IsEnabled(point)) return;
  runner_->Post([this, point = std::string(point), dump_name = std::string(dump_name), block = Buffer(bytes)] {
    // Tested again, because a ban or a config check queued earlier may have turned the point off
    // since the caller's test.
    if (!forbidden_ && IsEnabled(point)) storage_.Write(point, dump_name, block);
  });
}

void DumpWriter::Restart(std::string_view point) {
  runner_->Post([this, point = std::string(point)] { storage_.Stop(point); });
}

void DumpWriter::SetServerConfig(const std::optional<ServerBaseConfig>& config) {
  if (!config) return;
  runner_->Post([this, forbid = config->forbid_local_dumping_] {
    MISTRA_LOG(kInfo, "Forbid local dumping flag is {}", forbid);
    forbidden_ = forbid != 0;
    if (!forbidden_) return;
    // Stops the enabled points before the files are deleted. Lifting the ban restores nothing by
    // itself: the points return with the next check that a Write schedules.
    Enable({});
    storage_.CleanFiles();
  });
}

bool DumpWriter::IsEnabled(std::string_view point) const {
  std::lock_guard lock(points_mutex_);
  return enabled_points_.contains(point);
}

void DumpWriter::ScheduleCheckIfDue() {
  const int64_t now_ms = task::NowMs();
  if (now_ms - last_check_ms_ <= kCheckIntervalMs) return;
  last_check_ms_ = now_ms;
  runner_->Post([this] { DoCheck(); });
}

void DumpWriter::DoCheck() {
  const Points points = CheckDumpConfig();
  Enable(points);
  for (const std::string& point : points) MISTRA_LOG(kInfo, "Enabled dump point {}", point);
  CheckDumpFiles(!points.empty());
}

DumpWriter::Points DumpWriter::CheckDumpConfig() {
  const auto store = PersistStorageFactory::GetGlobalStorage();
  if (!PathExists(config_file_)) {
    // With the file gone its first-found time is forgotten, so a file put there later starts a new
    // term.
    if (store) store->Clear(kFirstFindDumpConfigTimestamp);
    return {};
  }
  const ConfigInfo info = DumpConfigParser::ParseDumpConfig(ReadDumpConfigContent(config_file_));
  if (info.dump_points.empty()) return {};
  // Taken over before the validity test, so an expired config still decides how long its files are
  // kept.
  clean_time_s_ = info.storage.clean_time_s;
  storage_.SetStorageConfig(info.storage);

  const auto first_found = store ? store->GetUint64(kFirstFindDumpConfigTimestamp) : std::nullopt;
  if (!IsValidDumpConfig(config_file_, first_found, info.valid_time_s)) {
    MISTRA_LOG(kError, "Invalid dump config");
    return {};
  }
  if (store && !first_found) store->Put(kFirstFindDumpConfigTimestamp, SecondsSince1601());
  return info.dump_points;
}

void DumpWriter::CheckDumpFiles(bool dumping) {
  if (!PathExists(storage_.directory())) return;
  const auto modified = platform::FileModificationTime(storage_.directory());
  if (!modified) MISTRA_LOG(kError, "Fail to get dump dir info");
  // Files stay while a point is on or if the directory changed within the clean time; when its
  // modification time cannot be read, they are removed.
  if (modified && (dumping || task::WallNow() - *modified <= std::chrono::seconds(clean_time_s_))) {
    storage_.CheckDumpFiles();
  } else {
    storage_.CleanFiles();
  }
}

void DumpWriter::Enable(Points points) {
  // Read without the lock, since the set changes only on the runner, where this runs. The lock
  // below keeps IsEnabled on other threads from seeing a half-done swap.
  for (const std::string& point : enabled_points_) {
    if (!points.contains(point)) storage_.Stop(point);
  }
  std::lock_guard lock(points_mutex_);
  enabled_points_.swap(points);
}

}  // namespace mistra
