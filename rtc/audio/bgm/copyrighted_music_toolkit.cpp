#include "rtc/audio/bgm/copyrighted_music_toolkit.h"

#include <map>
#include <mutex>

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const CopyrightedMediaClass>> classes;
};

Registry& GetRegistry() {
  static auto* const registry = new Registry;
  return *registry;
}

std::shared_ptr<const CopyrightedMediaClass> FindMedia() {
  std::lock_guard lock(GetRegistry().mutex);
  return GetRegistry().classes[CopyrightedMediaClass::kName];
}

}  // namespace

void CopyrightedMediaClass::Register(const std::string& name, std::shared_ptr<const CopyrightedMediaClass> media) {
  std::lock_guard lock(GetRegistry().mutex);
  GetRegistry().classes[name] = std::move(media);
}

bool CopyrightedMusicToolkit::IsAvailable() { return FindMedia() != nullptr; }

std::string CopyrightedMusicToolkit::GetMusicUri(const std::string& path) {
  const auto media = FindMedia();
  if (!media || !media->getMusicURI || path.empty()) return path;
  const std::string uri = media->getMusicURI(path);
  if (uri.empty()) MISTRA_LOG(kWarning, "GetMusicUri URI failed with empty result.");
  return uri.empty() ? path : uri;
}

void CopyrightedMusicToolkit::UploadMusicPlayInfo(const std::string& event, const std::string& uri,
                                                  int64_t position_ms) {
  const auto media = FindMedia();
  if (!media || uri.empty()) return;
  if (!media->uploadMusicPlayInfo)
    return MISTRA_LOG(kWarning, "VykCopyrightedMedia has no uploadMusicPlayInfo method.");
  media->uploadMusicPlayInfo(event, uri, position_ms);
}

}  // namespace mistra::audio
