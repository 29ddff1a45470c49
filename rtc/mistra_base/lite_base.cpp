/*
 * Starts the base services on the first Initialize and stops them on the last Terminate, so that
 * overlapping users share one set. One lock is held for the whole of either call, so a second
 * caller returns only when the services are up.
 */
#include "rtc/mistra_base/lite_base.h"

#include <mutex>

#include "rtc/mistra_base/cdn_config/global_cdn_config.h"
#include "rtc/mistra_base/data_report/event_4tallyx_channel.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/thread_pool.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"

namespace mistra {
namespace {

std::mutex init_lock;
int use_count = 0;

}  // namespace

void VudaDazi::Initialize(const InitParams& params) {
  std::lock_guard lock(init_lock);
  if (++use_count > 1) return;
  PersistStorageFactory::Initialize();
  if (!params.log_path.empty()) LogSetting::SetLogPath(params.log_path);
  LogSetting::Initialize();
  MISTRA_LOG(kInfo, "Initialize ThreadPool");
  SdkThreadPool::Start();
  Event4TallyxChannel::Initialize();
  PTS::Initialize();
  GlobalCdnConfig::Initialize(params.cdn_config_url, params.cdn_config_key);
}

void VudaDazi::Terminate() {
  std::lock_guard lock(init_lock);
  // Two Initialize and two Terminate calls take the count through 1, 2, 1, 0, and only the last
  // stops anything; a Terminate with no start before it is ignored.
  if (use_count == 0 || --use_count > 0) return;
  // These wait for their work on the pool, so they go before it.
  GlobalCdnConfig::Terminate();
  PTS::Terminate();
  Event4TallyxChannel::Terminate();
  MISTRA_LOG(kInfo, "VudaDazi::Terminate() shutdown threadpool");
  SdkThreadPool::Stop();
  PersistStorageFactory::Terminate();
  LogSetting::Terminate();
}

}  // namespace mistra
