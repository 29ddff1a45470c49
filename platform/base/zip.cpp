#include "platform/base/zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fstream>
#include <memory>

#include "platform/base/file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunkSize = 32 * 1024;

zip_fileinfo FileInfo(const fs::path& file) {
  const time_t time =
      std::chrono::system_clock::to_time_t(FileModificationTime(file).value_or(std::chrono::sys_days()));
  tm local{};
  localtime_r(&time, &local);
  zip_fileinfo info{};
  info.tmz_date.tm_year = local.tm_year + 1900;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_sec = local.tm_sec;
  return info;
}

bool AddFolder(zipFile zip, const ZipSource& source) {
  const zip_fileinfo info = FileInfo(source.file);
  return zipOpenNewFileInZip(zip, source.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
}

bool AddFile(zipFile zip, const ZipSource& source) {
  if (source.name.ends_with('/')) return AddFolder(zip, source);
  std::ifstream file(source.file, std::ios::binary);
  std::error_code error;
  const bool large = fs::file_size(source.file, error) >= UINT32_MAX;
  const zip_fileinfo info = FileInfo(source.file);
  if (!file || error ||
      zipOpenNewFileInZip64(zip, source.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, large) != ZIP_OK) {
    return false;
  }
  char chunk[kChunkSize];
  while (file.read(chunk, sizeof chunk).gcount() > 0) {
    if (zipWriteInFileInZip(zip, chunk, file.gcount()) != ZIP_OK) return false;
  }
  return !file.bad() && zipCloseFileInZip(zip) == ZIP_OK;
}

struct Entry {
  unz64_file_pos position{};
  fs::path target;
  uint64_t size = 0;
  bool is_folder = false;
};

Result<std::vector<Entry>> ListEntries(unzFile zip, const fs::path& folder, uint64_t size_left) {
  std::vector<Entry> entries;
  int step = unzGoToFirstFile(zip);
  for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[PATH_MAX] = {};
    Entry entry;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name || unzGetFilePos64(zip, &entry.position) != UNZ_OK) {
      break;
    }
    const fs::path relative = fs::path(name).lexically_normal();
    if (relative == ".") continue;
    entry.target = folder / relative;
    entry.size = info.uncompressed_size;
    entry.is_folder = !relative.has_filename();
    if (relative.is_absolute() || !IsInsideFolder(entry.target, folder)) {
      return Failure{"entry \"" + std::string(name) + "\" leaves the folder"};
    }
    // The upper half of the attributes is the file's mode.
    if (S_ISLNK(info.external_fa >> 16)) return Failure{"entry \"" + std::string(name) + "\" is a link"};
    if (entry.size > size_left) return Failure{"its contents are too large"};
    size_left -= entry.size;
    entries.push_back(std::move(entry));
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) return Failure{"its list of entries is damaged"};
  return entries;
}

// The file takes its name only after its checksum has passed.
bool ExtractFile(unzFile zip, const Entry& entry) {
  if (!CreateFolders(entry.target.parent_path())) return false;
  if (unzGoToFilePos64(zip, &entry.position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return false;
  const fs::path draft = fs::path(entry.target) += ".draft";
  std::error_code error;
  fs::remove(draft, error);
  std::ofstream file(draft, std::ios::binary);
  uint64_t written = 0;
  char chunk[kChunkSize];
  for (int count; file && (count = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0; written += count) {
    file.write(chunk, count);
  }
  file.close();
  if (unzCloseCurrentFile(zip) == UNZ_OK && file && written == entry.size) {
    fs::rename(draft, entry.target, error);
    if (!error) return true;
  }
  fs::remove(draft, error);
  return false;
}

}  // namespace

Status CreateZip(const fs::path& archive, const std::vector<ZipSource>& sources) {
  const zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return Failure{"cannot create " + archive.string()};
  const auto failed = std::ranges::find_if(sources, [&](const ZipSource& source) { return !AddFile(zip, source); });
  if (zipClose(zip, nullptr) == ZIP_OK && failed == sources.end()) return {};
  std::error_code ignored;
  fs::remove(archive, ignored);
  if (failed == sources.end()) return Failure{"cannot write " + archive.string()};
  return Failure{"cannot add " + failed->file.string() + " to " + archive.string()};
}

Status ZipFolder(const fs::path& archive, const fs::path& folder) {
  std::vector<ZipSource> sources;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (fs::is_regular_file(it->symlink_status(ignored)) && !fs::equivalent(*it, archive, ignored)) {
      sources.push_back({it->path(), it->path().lexically_relative(folder)});
    }
  }
  if (error) return Failure{"cannot list " + folder.string() + ": " + error.message()};
  std::ranges::sort(sources, {}, &ZipSource::name);
  return CreateZip(archive, sources);
}

Result<std::vector<fs::path>> ExtractZip(const fs::path& archive, const fs::path& folder, uint64_t max_total_size) {
  const std::unique_ptr<void, decltype(&unzClose)> zip(unzOpen64(archive.c_str()), unzClose);
  if (!zip) return Failure{archive.string() + " is not a readable zip archive"};
  const auto entries = ListEntries(zip.get(), folder, max_total_size);
  if (!entries) return Failure{archive.string() + ": " + entries.error()};

  std::vector<fs::path> files;
  for (const Entry& entry : *entries) {
    if (!(entry.is_folder ? CreateFolders(entry.target).ok() : ExtractFile(zip.get(), entry))) {
      return Failure{archive.string() + ": cannot extract " + entry.target.string()};
    }
    if (!entry.is_folder) files.push_back(entry.target);
  }
  return files;
}

}  // namespace platform
