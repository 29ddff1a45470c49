#pragma once

#include <functional>
#include <memory>
#include <string>

namespace mistra::audio {

// An optional outside component that resolves licensed music and is told how it is played. It may lack either function.
struct CopyrightedMediaClass {
  static constexpr char kName[] = "VykCopyrightedMedia";

  // How such a component makes itself known; null withdraws it. The SDK brings none. Any thread.
  static void Register(const std::string& name, std::shared_ptr<const CopyrightedMediaClass> media);

  std::function<std::string(const std::string& path)> getMusicURI;
  std::function<void(const std::string& event, const std::string& uri, int64_t position_ms)> uploadMusicPlayInfo;
};

// Calls that component if it is there. Any thread.
class CopyrightedMusicToolkit {
 public:
  static bool IsAvailable();
  // The path itself when there is no answer.
  static std::string GetMusicUri(const std::string& path);
  static void UploadMusicPlayInfo(const std::string& event, const std::string& uri, int64_t position_ms);
};

}  // namespace mistra::audio
