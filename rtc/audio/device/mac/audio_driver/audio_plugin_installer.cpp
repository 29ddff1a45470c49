#include "rtc/audio/device/mac/audio_driver/audio_plugin_installer.h"

#include <cstring>
#include <future>

#include "platform/base/digest.h"
#include "platform/base/file.h"
#include "platform/base/zip.h"
#include "platform/system/administrator.h"
#include "platform/system/folders.h"
#include "platform/system/settings.h"
#include "platform/task/thread_pool.h"
#include "rtc/audio/device/mac/audio_device_manager_mac.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

namespace system = platform::system;
using State = AudioPluginInstallState;
using system::AdministratorResult;

constexpr char kDriverName[] = "WavoAudioPlugin.driver";

fs::path InstalledDriver() {
  const fs::path own_folder = system::ProductDataFolder() / "Plug-Ins" / "HAL";
  return fs::path(system::SettingString("audio_plugin_folder", own_folder.native())) / kDriverName;
}

bool existAudioPluginBundle(const fs::path& bundle) {
  std::error_code error;
  return fs::is_directory(bundle, error);
}

// Empty, and a folder whatever was there before.
fs::path downloadDirectory() {
  const fs::path folder = system::CacheFolder() / "WavoAudioPlugin";
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  return folder;
}

std::optional<CopyOnWriteBuffer> downloadAudioPlugin() {
  constexpr int kTimeoutMs = 5000;
  MISTRA_LOG(kInfo, "downloadAudioPluginWithProgress");
  std::promise<HttpClient::Response> answer;
  const auto client = HttpClientFactory::Create({.timeout_ms = kTimeoutMs});
  const std::string url =
      system::SettingString("audio_plugin_url", "https://plugins.quillon.test/WavoAudioPlugin_1_0.zip");
  const auto on_done = [&answer](HttpClient::State state, const HttpClient::Request&, HttpClient::Response response) {
    if (state == HttpClient::State::kFailed && response.status_code == HttpClient::kOk) {
      response.status_code = HttpClient::kConnectionLost;
    }
    answer.set_value(std::move(response));
  };
  if (client->Send({.url = url, .method = "GET"}, on_done) == 0) return std::nullopt;

  const HttpClient::Response response = answer.get_future().get();
  if (response.status_code != HttpClient::kOk) {
    MISTRA_LOG(kWarning, "downloadAudioPluginWithProgress fail! status code:{}error:{}", response.status_code,
               response.response_msg);
    return std::nullopt;
  }
  MISTRA_LOG(kInfo, "downloadAudioPluginWithProgress success!");
  return response.body;
}

// Asks for an administrator's rights only when the user's own are not enough.
AdministratorResult CopyIntoPlace(const fs::path& bundle) {
  const fs::path target = fs::absolute(InstalledDriver());
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (!error) fs::remove_all(target, error);
  if (!error) fs::copy(bundle, target, fs::copy_options::recursive, error);
  if (!error) return AdministratorResult::kSucceeded;
  return system::RunAsAdministrator({"/bin/sh", "-c", R"(mkdir -p "$1" && rm -rf "$2" && cp -R "$3" "$2")", "sh",
                                     target.parent_path(), target, fs::absolute(bundle)});
}

State Install() {
  using Installer = VykCAudioPluginInstaller;
  if (const fs::path bundle = Installer::getAudioPluginPathInAppBundle(); !bundle.empty()) {
    MISTRA_LOG(kInfo, "installAudioPlugin with app bundle path");
    return Installer::installAudioPluginFrom(bundle);
  }
  MISTRA_LOG(kInfo, "installAudioPlugin with online");
  if (Installer::installedVersion().empty()) return Installer::installFromPindleWithProgess();
  MISTRA_LOG(kInfo, "installAudioPlugin Installed");
  return State::kInstalled;
}

}  // namespace

std::string getStateString(AudioPluginInstallState state) {
  constexpr const char* kTexts[] = {"WavoAudioPluginInstallSuccess", "WavoAudioPluginInstalled",
                                    "WavoAudioPluginInstallFail", "WavoAudioPluginInstallAuthCancel",
                                    "WavoAudioPluginInstallAuthFail"};
  const auto index = static_cast<size_t>(state);
  return index < std::size(kTexts) ? kTexts[index] : "WavoAudioPluginInstallUnknown";
}

void VykCAudioPluginInstaller::installAudioPlugin(std::function<void(State)> completion) {
  task::PostInBackground([completion = std::move(completion)] { completion(Install()); });
}

fs::path VykCAudioPluginInstaller::getAudioPluginPathInAppBundle() {
  const fs::path root = system::BundleFolder();
  for (const char* folder : {"PlugIns", "Resources"}) {
    if (existAudioPluginBundle(root / folder / kDriverName)) return root / folder / kDriverName;
  }
  std::error_code error;
  for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename() == kDriverName && existAudioPluginBundle(*entry)) return *entry;
  }
  return {};
}

std::string VykCAudioPluginInstaller::getAudioPluginVersion(const fs::path& bundle) {
  const std::string list = platform::ReadFile(bundle / "Contents" / "Info.plist").value_or("");
  size_t position = 0;
  for (const std::string_view mark : {"<key>CFBundleShortVersionString</key>", "<string>"}) {
    position = list.find(mark, position);
    if (position == std::string::npos) return {};
    position += mark.size();
  }
  return list.substr(position, list.find('<', position) - position);
}

std::string VykCAudioPluginInstaller::installedVersion() { return getAudioPluginVersion(InstalledDriver()); }

bool VykCAudioPluginInstaller::isNewVersion(const fs::path& bundle) {
  return strverscmp(getAudioPluginVersion(bundle).c_str(), installedVersion().c_str()) > 0;
}

State VykCAudioPluginInstaller::installAudioPluginFrom(const fs::path& bundle) {
  if (!existAudioPluginBundle(bundle)) {
    MISTRA_LOG(kWarning, "installAudioPlugin in queue: path invalid:{}", bundle);
    return State::kFail;
  }
  if (!isNewVersion(bundle)) {
    MISTRA_LOG(kInfo, "installAudioPlugin in queue: Installed");
    return State::kInstalled;
  }
  MISTRA_LOG(kInfo, "installAudioPlugin Installing driver....");
  switch (CopyIntoPlace(bundle)) {
    case AdministratorResult::kSucceeded:
      MISTRA_LOG(kInfo, "installAudioPlugin in queue: Install success! request restart app!");
      return State::kSuccess;
    case AdministratorResult::kCancelled:
      MISTRA_LOG(kWarning, "installAudioPlugin in queue: Install authorization canceled");
      return State::kAuthCancel;
    case AdministratorResult::kNotAuthorized:
      MISTRA_LOG(kWarning, "installAudioPlugin in queue: Install auth fail");
      return State::kAuthFail;
    default:
      MISTRA_LOG(kWarning, "installAudioPlugin in queue: Install fail and don't know why");
      return State::kFail;
  }
}

State VykCAudioPluginInstaller::installFromPindleWithProgess() {
  MISTRA_LOG(kInfo, "installAudioPlugin installFromPindleWithProgess");
  const auto archive = downloadAudioPlugin();
  const fs::path bundle = archive ? unzipDownloadData({archive->data(), archive->size()}) : fs::path();
  if (!bundle.empty()) return installAudioPluginFrom(bundle);
  MISTRA_LOG(kWarning, "installAudioPlugin Download Fail");
  return State::kFail;
}

fs::path VykCAudioPluginInstaller::unzipDownloadData(ByteSpan archive) {
  const auto fail = [](std::string_view reason) {
    MISTRA_LOG(kWarning, "unzipDownloadData {}", reason);
    return fs::path();
  };
  if (archive.empty()) return fail("with empty data");
  if (strcasecmp(platform::Sha256Hex(archive).c_str(), system::SettingString("audio_plugin_sha256").c_str()) != 0) {
    return fail("checksum mismatch!");
  }
  const fs::path folder = downloadDirectory();
  const fs::path file = folder / "WavoAudioPlugin.zip";
  if (!platform::WriteFileAtomically(file, archive)) return fail("writeToFile fail!");
  if (!platform::ExtractZip(file, folder)) return fail("fail!");
  return folder / kDriverName;
}

// The first built-in device, else the last real one.
void VykCAudioPluginReset::load() {
  if (AudioDeviceProperty::GetSystemDefault(DeviceDirection::kPlayout).GetName() != kLoopbackDeviceName) return;
  AudioDeviceProperty choice;
  for (const AudioDeviceProperty& device : AudioDeviceManager::GetAllDeviceProperty(DeviceDirection::kPlayout)) {
    if (!device.IsVirtual() && !choice.IsBuiltIn()) choice = device;
  }
  choice.MakeSystemDefault();
}

}  // namespace mistra::audio
