#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::audio {

// The decoded sound of the short files that were played last, by path. Any thread.
class ShortPcmCache {
 public:
  explicit ShortPcmCache(size_t max_entries) : max_entries_(max_entries) {}

  std::optional<CopyOnWriteBuffer> Get(const std::string& path);
  void Put(const std::string& path, CopyOnWriteBuffer pcm);

 private:
  struct Entry {
    std::string path;
    CopyOnWriteBuffer pcm;
  };

  const size_t max_entries_;
  std::mutex mutex_;
  std::list<Entry> entries_;  // The last used comes first.
};

}  // namespace mistra::audio
