/*
 * Holds the process-wide configuration and answers lookups against it. SetCoreConfigFile clears
 * the old state, lets a parser write back through the setters, and raises the loaded flag last.
 * The maps and the GPU set are guarded by one mutex, while the two flags are atomic and read
 * without it.
 */
#include "compute/vqn/base/core_config.h"

#include <cstdlib>

#include "compute/vqn/base/config_parser.h"
#include "compute/vqn/base/global.h"
#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnCoreConfig";

}  // namespace

VqnCoreConfig& CoreConfig() { return VqnGlobal::GetInstance().core_config; }

void VqnCoreConfig::Clear() {
  // Dropped before the maps are emptied, so support checks that test the flag return to the
  // machine's own answer.
  _config_loaded = false;
  _enable_decoder_hwaccels = true;
  std::lock_guard lock(mutex_);
  _running_mode_support_codes.clear();
  _gpu_block_list.clear();
  _kv_config.clear();
}

int VqnCoreConfig::SetCoreConfigFile(const std::string& path) {
  Clear();
  if (path.empty()) {
    VQN_LOGI(kTag, "empty config file, clear all");
    return VQN_OK;
  }
  auto parser = CreateConfigParse(path);
  if (!parser) {
    VQN_LOGE(kTag, "create parser for config_file:%s failed", path.c_str());
    return VQN_ERR_FILE;
  }
  // The parser calls setters that take the non-recursive mutex, so it must not be held here.
  int ret = parser->Parse(path, *this);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "parse file:%s failed", path.c_str());
    return ret;
  }
  // Set only after a complete parse. After a failure the flag stays false, even if some settings
  // were already stored.
  _config_loaded = true;
  return VQN_OK;
}

int VqnCoreConfig::SetKVConfig(const std::string& key, const std::string& value) {
  VQN_LOGI(kTag, "SetKVConfig key:%s value:%s", key.c_str(), value.c_str());
  std::lock_guard lock(mutex_);
  // A repeated key replaces the earlier value.
  _kv_config[key] = value;
  return VQN_OK;
}

int VqnCoreConfig::GetKVConfig(const std::string& key, std::string& value) {
  std::lock_guard lock(mutex_);
  auto found = _kv_config.find(key);
  if (found == _kv_config.end()) return VQN_ERR_NOT_FOUND;
  value = found->second;
  return VQN_OK;
}

int VqnCoreConfig::SetRunningModeSupportCode(VqnRunningMode_ mode, VqnUnsupportedCode_ reason) {
  std::lock_guard lock(mutex_);
  _running_mode_support_codes[mode] = reason;
  return VQN_OK;
}

// A stored code wins over `built_in` in both directions: it can refuse a mode the machine supports
// or allow one it lacks.
VqnUnsupportedCode_ VqnCoreConfig::IsSupportRunningMode(VqnRunningMode_ mode, VqnUnsupportedCode_ built_in) {
  std::lock_guard lock(mutex_);
  auto found = _running_mode_support_codes.find(mode);
  return found == _running_mode_support_codes.end() ? built_in : found->second;
}

bool VqnCoreConfig::HasRunningModeEntry(VqnRunningMode_ mode) {
  std::lock_guard lock(mutex_);
  return _running_mode_support_codes.count(mode) > 0;
}

int VqnCoreConfig::EnableDecoderHaccels(bool enable) {
  _enable_decoder_hwaccels = enable;
  return VQN_OK;
}

void VqnCoreConfig::SetGpuBlockList(const std::vector<std::string>& gpus) {
  std::lock_guard lock(mutex_);
  // Adds to the numbers already listed; it does not replace them. Duplicates collapse in the set,
  // and Clear empties it.
  for (const auto& gpu : gpus) _gpu_block_list.insert(static_cast<int32_t>(std::atoi(gpu.c_str())));
}

bool VqnCoreConfig::IsGpuBlock(int32_t gpu) {
  std::lock_guard lock(mutex_);
  return _gpu_block_list.count(gpu) > 0;
}

}  // namespace vqn
