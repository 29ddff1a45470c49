#pragma once

#include <filesystem>

// The user's folders are worked out from the environment at each call. None is created here.
namespace platform::system {

inline constexpr char kProductName[] = "Quillon";

std::filesystem::path HomeFolder();
std::filesystem::path ConfigFolder();   // $XDG_CONFIG_HOME
std::filesystem::path DataFolder();     // $XDG_DATA_HOME
std::filesystem::path CacheFolder();    // $XDG_CACHE_HOME
std::filesystem::path RuntimeFolder();  // $XDG_RUNTIME_DIR, else the cache folder
std::filesystem::path TempFolder();

// From the environment, else from user-dirs.dirs, else the usual name in the home folder.
std::filesystem::path DocumentsFolder();
std::filesystem::path DesktopFolder();
std::filesystem::path DownloadsFolder();
std::filesystem::path PicturesFolder();

// The product's own folder in each of the first three.
inline std::filesystem::path ProductConfigFolder() { return ConfigFolder() / kProductName; }
inline std::filesystem::path ProductDataFolder() { return DataFolder() / kProductName; }
inline std::filesystem::path ProductCacheFolder() { return CacheFolder() / kProductName; }

std::filesystem::path ExecutablePath();
// Holds bin/, Frameworks/ and Resources/.
std::filesystem::path BundleFolder();
inline std::filesystem::path ResourceFolder() { return BundleFolder() / "Resources" / "res"; }

}  // namespace platform::system
