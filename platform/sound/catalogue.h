#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "platform/sound/connection.h"
#include "platform/sound/devices.h"
#include "platform/task/thread.h"
#include "platform/task/timer.h"

namespace platform::sound {

inline constexpr char kLoopbackSink[] = "quillon_loopback";

// The process's copy of the server's sinks and sources. All talk with the server happens on its thread.
class Catalogue {
 public:
  struct Entry {
    Endpoint endpoint;
    std::string card;  // What the sides of one device have in common.
    pa_cvolume volume;
    uint32_t module;
  };
  using Request = std::function<pa_operation*(pa_context*, pa_context_success_cb_t, void* result)>;

  static Catalogue& Get();

  std::vector<Entry> Entries();
  // Sends a request and reads the list anew, so that the caller sees what it has changed.
  bool Change(const Request& request);

  void AddWatcher(const DeviceWatcher::Callback* watcher);
  void RemoveWatcher(const DeviceWatcher::Callback* watcher);

 private:
  Catalogue();

  bool Connect();
  void OnLost();
  void ScheduleRefresh();
  void Refresh();
  std::vector<Entry> Query();
  void AssignIds(std::vector<Entry>& entries);

  std::atomic<bool> connected_ = false;
  std::atomic<bool> refresh_scheduled_ = false;
  std::map<std::string, DeviceId> ids_;  // By unique id, for all that were ever seen.
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<const DeviceWatcher::Callback*> watchers_;
  task::Thread thread_{"SoundCatalogue"};
  task::Timer retry_{thread_.runner()};
  Connection connection_;
};

Endpoints EndpointsOf(const std::vector<Catalogue::Entry>& entries);

}  // namespace platform::sound
