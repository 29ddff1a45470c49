#include "compute/vqn/base/utils.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

std::atomic<int32_t> g_enable_perf_dump{0};
std::atomic<int32_t> g_perf_count{1};
std::mutex g_perf_dir_mutex;
std::string g_perf_dump_dir;

constexpr const char* kTag = "vqn.VqnPublicFunc";

}  // namespace

void EnablePerfDump(int32_t mode) { g_enable_perf_dump = mode; }
int32_t IsEnablePerfDump() { return g_enable_perf_dump; }

void SetPerfDumpDir(const std::string& folder) {
  ConfirmDir(folder);
  std::lock_guard lock(g_perf_dir_mutex);
  g_perf_dump_dir = folder;
}

std::string GetPerfDumpDir() {
  std::lock_guard lock(g_perf_dir_mutex);
  return g_perf_dump_dir;
}

void SetPerfCount(int32_t count) { g_perf_count = count; }
int32_t GetPerfCount() { return g_perf_count; }

bool CreateDir(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return !error && std::filesystem::is_directory(path);
}

int ConfirmDir(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::exists(folder, error)) return VQN_OK;
  if (CreateDir(folder)) return VQN_OK;
  VQN_LOGE(kTag, "Create dir %s failed", folder.c_str());
  return VQN_ERR_INTERNAL;
}

std::string GetFileExtName(const std::string& path) {
  auto dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string GetFileName(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

std::string GetFileCatalog(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string FileNameWithoutExt(const std::string& name) {
  auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool IsFileExsit(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

int32_t VqnGetDataTypeSize(int32_t type) {
  static constexpr int32_t kSizes[] = {1, 4, 0, 2, 1, 0, 4, 2, 4, 2, 4, 2};
  return type >= 0 && type < static_cast<int32_t>(std::size(kSizes)) ? kSizes[type] : 0;
}

int Stream2String(std::istream& in, std::string& text) {
  std::string line;
  while (std::getline(in, line)) {
    text += line;
    text += '\n';
  }
  return VQN_OK;
}

int LoadFileToString(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) {
    VQN_LOGE(kTag, "open the %s file failed", path.c_str());
    return VQN_ERR_FILE;
  }
  return Stream2String(in, text);
}

void SplitString(const std::string& text, const std::string& separators, std::vector<std::string>& tokens) {
  if (separators.empty()) return;
  std::string copy = text;
  if (auto at = copy.find('\r'); at != std::string::npos) copy.erase(at, 1);
  if (auto at = copy.find('\n'); at != std::string::npos) copy.erase(at, 1);
  std::string token;
  for (char ch : copy) {
    if (separators.find(ch) != std::string::npos) {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += ch;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
}

bool IsFileExist(const std::string& path) {
  std::ifstream in(path);
  if (in) return true;
  VQN_LOGE(kTag, "the file:%s is not exist!", path.c_str());
  return false;
}

std::string GetDateString(const std::string& format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[2048];
  size_t length = std::strftime(text, sizeof text, format.c_str(), &local);
  return std::string(text, length);
}

int ExcuteCmd(const std::string&, uint64_t, std::string&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
