#pragma once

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

}  // namespace vqn
