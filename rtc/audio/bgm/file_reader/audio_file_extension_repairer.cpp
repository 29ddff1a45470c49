#include "rtc/audio/bgm/file_reader/audio_file_extension_repairer.h"

#include <cstdlib>

#include "platform/system/folders.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

VykCAudioFileExtensionRepairer::VykCAudioFileExtensionRepairer(fs::path raw_path) : raw_path_(std::move(raw_path)) {
  if (raw_path_.has_extension()) return;
  std::error_code error;
  const fs::path file = fs::is_symlink(raw_path_, error) ? fs::read_symlink(raw_path_, error) : raw_path_;
  if (error) {
    MISTRA_LOG(kWarning, "AudioEngine: remove symbolic link of file[{}] failed[error code:{}", raw_path_,
               error.value());
  } else if (file.is_absolute() && !file.has_extension() && fs::is_regular_file(file, error)) {
    CreateHardLink(file);
  }
}

VykCAudioFileExtensionRepairer::~VykCAudioFileExtensionRepairer() {
  if (folder_.empty()) return;
  std::error_code error;
  fs::remove_all(folder_, error);
  if (error) MISTRA_LOG(kWarning, "AudioEngine: delete file[path:{}] failed[error code:{}]", folder_, error.value());
}

void VykCAudioFileExtensionRepairer::CreateHardLink(const fs::path& file) {
  std::string folder = platform::system::TempFolder() / "music-XXXXXX";
  if (!mkdtemp(folder.data())) return;
  folder_ = folder;
  const fs::path link = folder_ / (file.filename().string() + "_nimbo_link.mp3");
  std::error_code error;
  fs::create_hard_link(file, link, error);
  if (error) {
    return MISTRA_LOG(kWarning,
                      "AudioEngine:  create hard link file failed[error code:{}], file path details[{} to {}]",
                      error.value(), file, link);
  }
  link_ = link;
  MISTRA_LOG(kInfo, "AudioEngine: repair file, file path details[{} to {}]", raw_path_, link_);
}

}  // namespace mistra::audio
