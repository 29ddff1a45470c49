#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_types.h"

// The per-device switches the service can hand the library without a new build: the library as a whole, running
// modes blocked on some systems or devices, hardware decoding, and free key-value settings.
namespace vqn {

class VqnCoreConfig {
 public:
  // Starts from an empty configuration; an empty path only clears it.
  int SetCoreConfigFile(const std::string& path);
  int SetKVConfig(const std::string& key, const std::string& value);
  // 17 when the key is absent; `value` then stays as it was.
  int GetKVConfig(const std::string& key, std::string& value);
  int SetRunningModeSupportCode(VqnRunningMode_ mode, VqnUnsupportedCode_ reason);
  // The configured reason of the mode, or `built_in` when the configuration names none.
  VqnUnsupportedCode_ IsSupportRunningMode(VqnRunningMode_ mode, VqnUnsupportedCode_ built_in);
  bool HasRunningModeEntry(VqnRunningMode_ mode);
  int EnableDecoderHaccels(bool enable);
  void SetGpuBlockList(const std::vector<std::string>& gpus);
  bool IsGpuBlock(int32_t gpu);
  void Clear();

  bool loaded() const { return _config_loaded; }
  void set_loaded(bool loaded) { _config_loaded = loaded; }
  bool decoder_enabled() const { return _enable_decoder_hwaccels; }

 private:
  std::mutex mutex_;
  std::set<int32_t> _gpu_block_list;
  std::map<int32_t, VqnUnsupportedCode_> _running_mode_support_codes;
  std::map<std::string, std::string> _kv_config;
  std::atomic<bool> _config_loaded{false};
  std::atomic<bool> _enable_decoder_hwaccels{true};
};

// The configuration of the process, a field of the library's global record.
VqnCoreConfig& CoreConfig();

}  // namespace vqn
