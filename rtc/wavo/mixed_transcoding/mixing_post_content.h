#pragma once

#include <json/value.h>

#include "platform/base/result.h"
#include "rtc/wavo/mixed_transcoding/mixing_common.h"
#include "rtc/wavo/records/publishing.h"

namespace wavo {

inline constexpr char kMixingInterfaceName[] = "set_live_mix_transcoding";

// Drops watermarks and puts the layers in order, or says why the service would refuse the configuration.
platform::Status CheckAndReviseMixedConfig(MixedTranscodingConfig& config);

// Writes the JSON bodies of one room's HTTPS mixing requests.
class MixingPostContent {
 public:
  struct Start {
    std::string body;
    std::string output_stream_id;
  };

  Start GenerateStartMixingPostContent(const MixedTranscodingConfig& revised, const std::string& session_id);
  std::string GenerateStopMixingPostContent(const std::string& output_stream_id);

  MixedTranscodingUserInfo local_user;
  CdnStreamIds cdn_stream_ids;

 private:
  std::string DeriveOutputStreamId(const std::string& session_id) const;
  Json::Value InputStreamList() const;
  Json::Value GetOutputContent(const std::string& session_id, Json::Value output_param, Json::Value inputs);
  int64_t GetNextEventId();

  std::string GetStreamIdFromUser(const MixedUserConfig& user) const;
  std::string GetDefaultStreamId(const std::string& room_id, const std::string& user_id, StreamType type) const;

  MixedTranscodingConfig config_;  // Of the last start.
  int64_t last_event_id_ = 0;
};

}  // namespace wavo
