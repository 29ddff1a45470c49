/*
 * Starts a download of a versioned, signed model archive on construction and publishes the folder
 * once it has succeeded. Until then, and after a failure, Directory returns an empty path, so
 * callers have to check it. The mutex guards the path between the download callback and the
 * readers.
 */
#include "rtc/audio/dsp_processing/voice_model_package.h"

#include "platform/system/folders.h"
#include "platform/system/settings.h"
#include "rtc/audio/dsp_processing/audio_3a_processor.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/model_downloader/general_model_sign_verifier.h"

namespace mistra::audio {
namespace {

// Part of both the archive name and the target folder, so another version is stored beside this
// one.
constexpr char kVersion[] = "1.26_9.2";
constexpr char kSignFile[] = "vqn.sign.en";

std::string PackageUrl() {
  const std::string site = platform::system::SettingString("voice_model_site", "sdkres.quillon.test");
  return Format("https://{}/sdkres/wavo/AiVoiceEnhancement/Mac/VQN_MAC_{}.zip", site, kVersion);
}

}  // namespace

fs::path GetDspResourceDirectory() { return platform::system::HomeFolder() / "Documents/mistra/ai_audio_enhancement"; }

VoiceModelPackage::VoiceModelPackage() : downloader_(std::make_unique<GeneralModelSignVerifier>()) {
  downloader_.GetModelFile({PackageUrl(), GetDspResourceDirectory() / kVersion, kSignFile},
                           std::bind_front(&VoiceModelPackage::OnDownloaded, this));
}

fs::path VoiceModelPackage::Directory() const {
  std::lock_guard lock(mutex_);
  return directory_;
}

void VoiceModelPackage::OnDownloaded(bool success, const fs::path& directory, const DownloadManager::FileNames& names) {
  if (!success || !names) return MISTRA_LOG(kError, "vqn model download failed.");
  std::string list;
  for (const std::string& name : *names) list += " " + name;
  MISTRA_LOG(kInfo, "set model files: {} in the directory: {}", list, directory);
  // Taken after the logging, so that readers wait for no more than the assignment.
  std::lock_guard lock(mutex_);
  directory_ = directory;
}

}  // namespace mistra::audio
