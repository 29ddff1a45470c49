#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra::audio {

enum class AudioPluginInstallState { kSuccess = 0, kInstalled = 1, kFail = 2, kAuthCancel = 3, kAuthFail = 4 };

std::string getStateString(AudioPluginInstallState state);

// Puts the loopback driver's bundle into the plug-in folder, from the application's copy or from a download. The device
// itself is made by the sound server, once the bundle is there. Keeps no state.
class VykCAudioPluginInstaller {
 public:
  // Works in the background and calls back there.
  static void installAudioPlugin(std::function<void(AudioPluginInstallState)> completion);

  // These block. A path is empty when there is no such bundle.
  static AudioPluginInstallState installAudioPluginFrom(const fs::path& bundle);
  static AudioPluginInstallState installFromPindleWithProgess();
  static fs::path getAudioPluginPathInAppBundle();
  static std::string getAudioPluginVersion(const fs::path& bundle);
  static std::string installedVersion();
  static bool isNewVersion(const fs::path& bundle);

 private:
  static fs::path unzipDownloadData(ByteSpan archive);
};

class VykCAudioPluginReset {
 public:
  // Moves the default output off the loopback device, where a run that crashed may have left it.
  static void load();
};

}  // namespace mistra::audio
