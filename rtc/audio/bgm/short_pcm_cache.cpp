/*
 * Get and Put both bring their entry to the front of one list under a single lock, so the back
 * holds the entry left unused for longest, which Put drops when the list outgrows its limit.
 */
#include "rtc/audio/bgm/short_pcm_cache.h"

#include <algorithm>

namespace mistra::audio {

std::optional<CopyOnWriteBuffer> ShortPcmCache::Get(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto found = std::ranges::find(entries_, path, &Entry::path);
  if (found == entries_.end()) return std::nullopt;
  // splice relinks the node without copying it, so `found` still points at the entry for the
  // return.
  entries_.splice(entries_.begin(), entries_, found);
  return found->pcm;
}

void ShortPcmCache::Put(const std::string& path, CopyOnWriteBuffer pcm) {
  std::lock_guard lock(mutex_);
  entries_.remove_if([&](const Entry& entry) { return entry.path == path; });
  entries_.push_front({path, std::move(pcm)});
  if (entries_.size() > max_entries_) entries_.pop_back();
}

}  // namespace mistra::audio
