#include "rtc/mistra_base/dump/dump_config_parser.h"

#include "rtc/mistra_base/dump/dump_points.h"
#include "rtc/mistra_base/util/strict_json.h"

namespace mistra {
namespace {

constexpr std::string_view kEnableAudioDefaultDump = "audio";
constexpr std::string_view kEnableAudioLocalDefaultDump = "local_audio";
constexpr std::string_view kEnableAudioRemoteDefaultDump = "remote_audio";
constexpr int kMaxSeconds = 86'400;
constexpr int kMaxKb = 1 << 20;

void ParsePredefinedConfig(std::string_view selection, ConfigInfo& info) {
  if (selection == kEnableAudioDefaultDump || selection == kEnableAudioLocalDefaultDump) {
    info.dump_points.insert({kAudioRawCapture, kAudioBeforeDspProcessed, kAudioDspProcessed});
  }
  if (selection == kEnableAudioDefaultDump || selection == kEnableAudioRemoteDefaultDump) {
    info.dump_points.insert({kAudioRemoteTracks, kAudioUserPlayoutProcessed});
  }
}

void ParseDumpFileConfig(const Json::Value& object, ConfigInfo& info) {
  const auto take = [&object](std::string_view key, int max, uint32_t& field) {
    if (const int value = JsonInteger<int>(object, key).value_or(0); value > 0) field = std::min(value, max);
  };
  StorageConfig& storage = info.storage;
  take("valid_time_s", kMaxSeconds, info.valid_time_s);
  take("clean_time_s", kMaxSeconds, storage.clean_time_s);
  take("max_storage_kb", kMaxKb, storage.max_storage_kb);
  take("max_single_file_size_kb", kMaxKb, storage.max_single_file_size_kb);
  storage.max_single_file_size_kb = std::min(storage.max_single_file_size_kb, storage.max_storage_kb);
}

void ParseDumpPointsConfig(const Json::Value& object, ConfigInfo& info) {
  for (const char* point : kAllSupportDumpPoints) {
    if (platform::JsonBool(object, point)) info.dump_points.insert(point);
  }
}

}  // namespace

ConfigInfo DumpConfigParser::ParseDumpConfig(std::string_view text) {
  const Json::Value value = platform::ParseJson(text).value_or({});
  ConfigInfo info;
  if (value.isString()) ParsePredefinedConfig(value.asString(), info);
  ParseDumpFileConfig(value, info);
  ParseDumpPointsConfig(value, info);
  return info;
}

}  // namespace mistra
