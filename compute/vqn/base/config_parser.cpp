#include "compute/vqn/base/config_parser.h"

#include <json/reader.h>

#include <algorithm>
#include <sstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/base/tea.h"
#include "compute/vqn/base/utils.h"

namespace vqn {
namespace {

// Versions compare as up to three numbers.
std::array<long, 3> ParseVersion(const std::string& text) {
  std::array<long, 3> parts{0, 0, 0};
  std::sscanf(text.c_str(), "%ld.%ld.%ld", &parts[0], &parts[1], &parts[2]);
  return parts;
}

std::string UpperModel() {
  std::string model = VqnDevInfo::GetModelName();
  std::transform(model.begin(), model.end(), model.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return model;
}

// The value of a per-device member: the model's own entry (its version member, else its "default"), else the
// member's "default".
template <typename Accept>
const Json::Value* ChooseForDevice(const Json::Value& member, Accept accept) {
  const std::string model = UpperModel();
  const std::string version = VqnDevInfo::GetSystemVersion();
  const Json::Value& entry = member[model];
  if (entry.isObject()) {
    if (accept(entry[version])) return &entry[version];
    if (accept(entry["default"])) return &entry["default"];
    return nullptr;
  }
  if (accept(member["default"])) return &member["default"];
  return nullptr;
}

// The system check: at least "min_sys_version" and not in "block_sys_version".
bool ConfirmSysVersion(const Json::Value& element) {
  auto version = ParseVersion(VqnDevInfo::GetSystemVersion());
  const Json::Value& min = element["min_sys_version"];
  if (min.isString() && version < ParseVersion(min.asString())) return false;
  const Json::Value& blocked = element["block_sys_version"];
  if (blocked.isArray()) {
    for (const auto& entry : blocked)
      if (entry.isString() && ParseVersion(entry.asString()) == version) return false;
  }
  return true;
}

// The device check: this model is not on "block_dev_list".
bool ConfirmDev(const Json::Value& element) {
  const Json::Value& blocked = element["block_dev_list"];
  if (!blocked.isArray()) return true;
  const std::string model = UpperModel();
  for (const auto& entry : blocked)
    if (entry.isString() && entry.asString() == model) return false;
  return true;
}

}  // namespace

std::unique_ptr<VqnCoreConfigParser> CreateConfigParse(const std::string& path) {
  if (path.find(".lua") != std::string::npos) {
    VQN_LOGE("vqn.VqnCoreConfigParser", "do not support lua config file");
    return nullptr;
  }
  if (path.find(".json") != std::string::npos) return std::make_unique<VqnCoreConfigParserJsonApple>();
  VQN_LOGE("vqn.VqnCoreConfigParser", "not support, the file_path is:%s", path.c_str());
  return nullptr;
}

int VqnCoreConfigParserJson::Parse(const std::string& path, VqnCoreConfig& config) {
  constexpr const char* kTag = "vqn.VqnCoreConfigParserJson";
  std::string extension = GetFileExtName(path);
  std::string text;
  if (extension == "en" || extension == "en2") {
    std::stringstream stream;
    bool ok =
        extension == "en" ? decryptFileToStream(path.c_str(), stream) : decryptFileTwiceToStream(path.c_str(), stream);
    if (!ok) {
      VQN_LOGE(kTag, extension == "en" ? "decrypt the file failed" : "twice_decrypt the file failed");
      return VQN_ERR_FILE;
    }
    Stream2String(stream, text);
  } else {
    LoadFileToString(path, text);
  }
  if (text.empty()) {
    VQN_LOGE(kTag, "the cfg lua file:%s is empty", path.c_str());
    return VQN_ERR_FILE;
  }
  int ret = ParseJsonString(text, config);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "parse the json failed, ret:%d", ret);
    return ret;
  }
  return VQN_OK;
}

int VqnCoreConfigParserJsonApple::ParseJsonString(const std::string& text, VqnCoreConfig& config) {
  constexpr const char* kTag = "vqn.VqnCoreConfigParserJsonMac";
  VQN_LOGI(kTag, "the config json is %s", text.c_str());
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value root;
  std::string errors;
  std::istringstream in(text);
  if (!Json::parseFromStream(builder, in, &root, &errors)) {
    VQN_LOGE(kTag, "parase json failed");
    return VQN_ERR_FILE;
  }
  if (!root.isObject()) {
    VQN_LOGE(kTag, "the root is not obj");
    return VQN_ERR_FILE;
  }
  if (root["metal_load_timeout"].isObject()) {
    if (auto* v = ChooseForDevice(root["metal_load_timeout"], [](const Json::Value& v) { return v.isUInt(); }))
      config.SetKVConfig("metal_load_timeout", std::to_string(v->asUInt()));
  }
  if (root["enable_vqn"].isObject()) {
    if (auto* v = ChooseForDevice(root["enable_vqn"], [](const Json::Value& v) { return v.isString(); }))
      config.SetKVConfig("enable_vqn", v->asString());
  }
  const Json::Value& modes = root["running_mode_config"];
  if (!modes.isArray()) {
    VQN_LOGE(kTag, "the running_mode_config is not array");
    return VQN_ERR_FILE;
  }
  for (const auto& element : modes) {
    if (!element.isObject()) continue;
    const Json::Value& name = element["running_mode"];
    VqnRunningMode_ mode = String2RunningMode(name.isString() ? name.asString() : std::string());
    if (!ConfirmSysVersion(element))
      config.SetRunningModeSupportCode(mode, VQN_UNSUPPORTED_OS_VERSION);
    else if (!ConfirmDev(element))
      config.SetRunningModeSupportCode(mode, VQN_UNSUPPORTED_HARDWARE);
  }
  if (root["hw_acc_decode"].isObject()) {
    if (auto* v = ChooseForDevice(root["hw_acc_decode"], [](const Json::Value& v) { return v.isInt(); }))
      config.EnableDecoderHaccels(v->asInt() == 1);
  }
  return VQN_OK;
}

}  // namespace vqn
