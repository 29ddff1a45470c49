#pragma once

#include <curl/curl.h>

#include <map>

#include "platform/base/descriptor.h"
#include "platform/task/descriptor_watcher.h"

namespace platform::net::http {

// libcurl's transfer pool, driven by the runner that made it.
class Multi {
 public:
  // `after_work` is called whenever libcurl has had a turn. It must not destroy this object.
  explicit Multi(task::Task after_work);
  ~Multi();

  void Add(CURL* transfer) { curl_multi_add_handle(handle_, transfer); }
  void Remove(CURL* transfer) { curl_multi_remove_handle(handle_, transfer); }
  // The transfers that have ended since the last call.
  std::map<CURL*, CURLcode> TakeEnded();

 private:
  void Watch(curl_socket_t socket, int what);
  void SetTimer(long milliseconds);
  void Work(curl_socket_t socket, task::Readiness ready);

  const task::Task after_work_;
  // libcurl reads the real clock, so its timer cannot be one that follows a test clock.
  const UniqueFd timer_;
  task::DescriptorWatcher timer_watcher_;
  std::map<curl_socket_t, task::DescriptorWatcher> watchers_;
  CURLM* const handle_;
};

}  // namespace platform::net::http
