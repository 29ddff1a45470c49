/*
 * Turns the JSON core configuration into settings for the machine it runs on. CreateConfigParse
 * picks a reader from the path, Parse loads or decrypts the text, and ParseJsonString writes into
 * the caller's VqnCoreConfig. Per-device rules are resolved during the parse, so the configuration
 * keeps the chosen values and not the alternatives. A running mode gets an entry when the system
 * check or the device check refuses it. ConfirmDevPower and ConfirmBlockCpuKey judge an element
 * too, but ParseJsonString does not call them.
 */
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

// Models are compared in upper case throughout, so model keys, device types and block list entries
// in the JSON must be upper case to match.
std::string UpperModel() {
  std::string model = VqnDevInfo::GetModelName();
  std::transform(model.begin(), model.end(), model.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return model;
}

// The value of a per-device member: the model's own entry (its version member, else its "default"), else the
// member's "default".
template <typename Accept>
const Json::Value* ChooseForDevice(const Json::Value& member, Accept accept) {
  // The caller must have checked that `member` is an object, since jsoncpp refuses a string key on
  // other kinds of value.
  const std::string model = UpperModel();
  const std::string version = VqnDevInfo::GetSystemVersion();
  const Json::Value& entry = member[model];
  // An absent key reads as a null value, which fails isObject and also the callers' accept tests,
  // so no separate presence check is needed.
  if (entry.isObject()) {
    if (accept(entry[version])) return &entry[version];
    if (accept(entry["default"])) return &entry["default"];
    // A model with its own entry does not fall back to the member's general "default", even when
    // nothing in that entry is acceptable.
    return nullptr;
  }
  if (accept(member["default"])) return &member["default"];
  return nullptr;
}

// A missing or non-integer member counts as 0, so {"major": 5} means version 5.0.0.
int Member(const Json::Value& object, const char* key) {
  const Json::Value& value = object[key];
  return value.isInt() ? value.asInt() : 0;
}

// The system check: not older than "min_sys_version" and not on "block_sys_version".
bool ConfirmSysVersion(const Json::Value& element) {
  constexpr const char* kTag = "vqn.VqnPublicFunc";
  std::string text = VqnDevInfo::GetSystemVersion();
  int current[3] = {0, 0, 0};
  // One parsed number is enough, and the parts not found stay 0. A version that can't be read
  // passes the check instead of disabling the mode.
  if (std::sscanf(text.c_str(), "%d.%d.%d", &current[0], &current[1], &current[2]) < 1) {
    VQN_LOGE(kTag, "parase the sys version failed, sys:%s", text.c_str());
    return true;
  }
  VQN_LOGI(kTag, "cur sys:%d.%d.%d", current[0], current[1], current[2]);
  const Json::Value& min = element["min_sys_version"];
  if (min.isObject()) {
    int least[3] = {Member(min, "major"), Member(min, "minor"), Member(min, "patch")};
    VQN_LOGI(kTag, "min_sys:%d.%d.%d", least[0], least[1], least[2]);
    for (int i = 0; i < 3; ++i) {
      // Compares from major to patch and stops at the first difference. With 5.4.0 against a
      // minimum of 5.10.0, the majors are equal and 4 < 10 refuses; with 6.1.0, 6 > 5 ends the
      // loop and the later parts no longer matter.
      if (current[i] == least[i]) continue;
      if (current[i] < least[i]) {
        VQN_LOGI(kTag, "system is too old to run metal");
        return false;
      }
      break;
    }
  }
  const Json::Value& blocked = element["block_sys_version"];
  if (blocked.isArray()) {
    for (const auto& entry : blocked) {
      if (!entry.isObject()) continue;
      // A block needs all three numbers equal. An entry with just major 5 and minor 4 blocks 5.4.0
      // but not 5.4.1.
      if (Member(entry, "major") == current[0] && Member(entry, "minor") == current[1] &&
          Member(entry, "patch") == current[2]) {
        VQN_LOGI(kTag, "system is blocked in block list");
        return false;
      }
    }
  }
  return true;
}

// The device check: not older than its type's "min_dev_version" and not on "block_dev_list".
bool ConfirmDev(const Json::Value& element) {
  constexpr const char* kTag = "vqn.VqnPublicFunc";
  const std::string model = UpperModel();
  VQN_LOGI(kTag, "dev_model is %s", model.c_str());
  if (model.empty()) return true;
  // Splits the model at its first digit: "ABC15,2" gives type "ABC", major 15 and minor 2. A model
  // without digits, or one that starts with a digit, has no usable type and passes before either
  // list is read.
  size_t digit = model.find_first_of("0123456789");
  if (digit == std::string::npos || digit == 0) {
    VQN_LOGE(kTag, "null dev_type");
    return true;
  }
  std::string type = model.substr(0, digit);
  int major = 0, minor = 0;
  // The minor number is optional: "ABC15" parses as major 15 and stays at minor 0.
  if (std::sscanf(model.c_str() + digit, "%d,%d", &major, &minor) < 1) {
    VQN_LOGE(kTag, "parse dev version failed");
    return true;
  }
  const Json::Value& least = element["min_dev_version"];
  if (least.isArray()) {
    for (const auto& entry : least) {
      // Entries for other types are skipped, and isObject comes first because looking up "type" in
      // a non-object would fail. If several entries name the same type, the model has to satisfy
      // each of them.
      if (!entry.isObject() || !entry["type"].isString() || entry["type"].asString() != type) continue;
      int want_major = Member(entry, "major"), want_minor = Member(entry, "minor");
      if (major < want_major || (major == want_major && minor < want_minor)) {
        VQN_LOGE(kTag, "the dev version is too old");
        return false;
      }
    }
  }
  const Json::Value& blocked = element["block_dev_list"];
  if (blocked.isArray()) {
    for (const auto& entry : blocked) {
      // Unlike the minimum, which goes by type and numbers, this compares the whole model text, so
      // blocking "ABC15,2" leaves "ABC15,1" usable.
      if (entry.isString() && entry.asString() == model) {
        VQN_LOGI(kTag, "dev:%s is blocked in block list", model.c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// True means blocked, the opposite sense to ConfirmDevPower. The search is a case-sensitive
// substring match on the processor name, and one matching keyword is enough.
bool ConfirmBlockCpuKey(const Json::Value& element) {
  constexpr const char* kTag = "vqn.VqnPublicFunc";
  const std::string cpu = VqnDevInfo::GetCpuInfoString();
  VQN_LOGI(kTag, "cpu_info is %s", cpu.c_str());
  const Json::Value& keys = element["block_cpu_keywords"];
  if (!keys.isArray()) return false;
  for (const auto& key : keys) {
    const std::string text = key.isString() ? key.asString() : std::string();
    if (cpu.find(text) != std::string::npos) {
      VQN_LOGI(kTag, "not suitable, cpu_info:%s key:%s", cpu.c_str(), text.c_str());
      return true;
    }
  }
  return false;
}

// Each requirement is optional: one that is absent or of the wrong type is skipped, and the first
// one not met refuses the machine.
bool ConfirmDevPower(const Json::Value& element) {
  constexpr const char* kTag = "vqn.VqnPublicFunc";
  const int32_t logical = VqnDevInfo::GetLogicalCpuCount();
  const int32_t physical = VqnDevInfo::GetPhysicalCpuCount();
  int32_t core = 0;
  // Leaves 0 for processors that are not Intel Core, which selects the "other" branch of
  // "min_chip_model" below.
  if (!VqnDevInfo::IsCpuIntelCore(core)) core = 0;
  const Json::Value& least_cpus = element["min_cpu_cnt"];
  if (least_cpus.isInt()) {
    VQN_LOGI(kTag, "cur_logical_cpu_count:%d, min_cpu_count:%d", logical, least_cpus.asInt());
    if (logical < least_cpus.asInt()) return false;
  }
  const Json::Value& least_memory = element["min_mem_size"];
  if (least_memory.isUInt64()) {
    uint64_t memory = 0;
    // The size comes back in mebibytes, so "min_mem_size" is in that unit too: 8192 asks for 8
    // GiB.
    VqnDevInfo::GetMemorySize(&memory);
    auto least = static_cast<unsigned long long>(least_memory.asUInt64());
    VQN_LOGI(kTag, "cur_mem_size:%llu, min_mem_size:%llu", static_cast<unsigned long long>(memory), least);
    if (memory < least) return false;
  }
  const Json::Value& chip = element["min_chip_model"];
  if (chip.isObject()) {
    const Json::Value& want = chip[core > 0 ? "intel-core" : "other"];
    if (want.isObject()) {
      const Json::Value& generation = want["generation"];
      // `core` is the digit after the i, so an i5 counts as 5 and fails a "generation" of 7. In
      // the "other" branch it is 0, so a positive "generation" there refuses the machine.
      if (generation.isInt() && generation.asInt() > core) {
        VQN_LOGI(kTag, "core cpu, but has no perf enough, cpu_core_generation:%d, min_generation:%d", core,
                 generation.asInt());
        return false;
      }
      const Json::Value& cores = want["phy_cpu_cnt"];
      if (cores.isInt() && cores.asInt() > physical) {
        VQN_LOGI(kTag, "cur phy_cpu:%d, min phy_cpu:%d", physical, cores.asInt());
        return false;
      }
    }
  }
  return true;
}

// Matches anywhere in the path, which lets "x.json.en" through to the JSON reader. The ".lua" test
// runs first, so a path containing both is refused. The caller owns the result and must handle
// null.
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
  // The last extension chooses the decryption: "en" is decrypted once, "en2" twice, and anything
  // else is read as plain text.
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
  // Catches an empty file before the JSON reader sees it. The plain load above reports no result
  // here, so this is also the check that stops a read that produced no text.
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

// Settings are written as they are met, so an error return can leave earlier ones in `config`. The
// caller marks the configuration as loaded only on VQN_OK.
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
  // Valid JSON can also be an array or a plain value, and the string lookups below need an object.
  if (!root.isObject()) {
    VQN_LOGE(kTag, "the root is not obj");
    return VQN_ERR_FILE;
  }
  if (root["metal_load_timeout"].isObject()) {
    // The accept test fixes the type, so a negative or textual timeout is ignored and the key
    // stays unset.
    if (auto* v = ChooseForDevice(root["metal_load_timeout"], [](const Json::Value& v) { return v.isUInt(); }))
      config.SetKVConfig("metal_load_timeout", std::to_string(v->asUInt()));
  }
  if (root["enable_vqn"].isObject()) {
    if (auto* v = ChooseForDevice(root["enable_vqn"], [](const Json::Value& v) { return v.isString(); }))
      config.SetKVConfig("enable_vqn", v->asString());
  }
  const Json::Value& modes = root["running_mode_config"];
  // The one member that must be present: without it the parse fails, and "hw_acc_decode" further
  // down is not read.
  if (!modes.isArray()) {
    VQN_LOGE(kTag, "the running_mode_config is not array");
    return VQN_ERR_FILE;
  }
  for (const auto& element : modes) {
    if (!element.isObject()) continue;
    const Json::Value& name = element["running_mode"];
    VqnRunningMode_ mode = String2RunningMode(name.isString() ? name.asString() : std::string());
    // The system check comes first, so a mode that fails both checks reports the system version as
    // its reason. A mode that passes gets no entry, which leaves the decision to the caller's
    // built-in answer.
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
