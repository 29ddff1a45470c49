#pragma once

#include <json/value.h>

#include <memory>
#include <string>

#include "compute/vqn/base/core_config.h"

// Readers of the core configuration file. Only JSON exists; a ".json" name may carry ".en" or ".en2".
namespace vqn {

class VqnCoreConfigParser {
 public:
  virtual ~VqnCoreConfigParser() = default;
  virtual int Parse(const std::string& path, VqnCoreConfig& config) = 0;
};

class VqnCoreConfigParserJson : public VqnCoreConfigParser {
 public:
  int Parse(const std::string& path, VqnCoreConfig& config) override;
  virtual int ParseJsonString(const std::string& text, VqnCoreConfig& config) = 0;
};

class VqnCoreConfigParserJsonApple : public VqnCoreConfigParserJson {
 public:
  int ParseJsonString(const std::string& text, VqnCoreConfig& config) override;
};

std::unique_ptr<VqnCoreConfigParser> CreateConfigParse(const std::string& path);

// Judgements of one element of "running_mode_config" against this machine. `ConfirmDevPower` answers true when the
// machine has the processors, memory and processor generation the element asks for; `ConfirmBlockCpuKey` answers
// true when the processor's description contains one of the element's "block_cpu_keywords".
bool ConfirmDevPower(const Json::Value& element);
bool ConfirmBlockCpuKey(const Json::Value& element);

}  // namespace vqn
