/*
 * Checks a mixing configuration and writes the JSON bodies that start and stop the mix.
 * CheckAndReviseMixedConfig comes first, because the start body relies on its order of users and
 * its canvas size. GenerateStartMixingPostContent then keeps a copy in config_, from which the
 * canvas, the inputs, the stream ids and the output settings are read. A stop takes app_id and
 * biz_id from that same copy, so it belongs after a start on the same object. Both bodies draw
 * their event ids from one rising counter.
 */
#include "rtc/wavo/mixed_transcoding/mixing_post_content.h"

#include <algorithm>
#include <set>

#include "platform/base/digest.h"
#include "platform/base/json.h"
#include "platform/system/settings.h"
#include "rtc/mistra_base/time/epoch.h"
#include "rtc/wavo/loggable.h"

namespace wavo {
namespace {

using platform::Failure;

constexpr size_t kMostUsers = 15;
constexpr uint32_t kHighestLayer = 16;
constexpr uint32_t kSmallestCanvasSide = 16;

// The service's own numbers for what a layer holds.
enum LayerInput { kAudioAndVideo = 0, kPicture = 2, kColor = 3, kAudioOnly = 4, kVideoOnly = 5 };
enum OutputStreamType { kExistingStream = 0, kNewStream = 1 };

// One side is enough to ask for a canvas, since CheckAndReviseMixedConfig raises the other to the
// minimum.
bool HasCanvas(const MixedTranscodingConfig& config) { return config.width != 0 || config.height != 0; }
Json::Int64 MonotonicSeconds() { return task::Now().time_since_epoch() / std::chrono::seconds(1); }

// An explicit input type wins. Otherwise pure audio is looked at before the stream type, so a
// pure-audio sub stream becomes kAudioOnly and another sub stream kVideoOnly.
LayerInput GetMixedUserInputType(const MixedUserConfig& user) {
  switch (user.input_type) {
    case MixedInputType::kAudioVideo:
      return kAudioAndVideo;
    case MixedInputType::kPureVideo:
      return kVideoOnly;
    case MixedInputType::kPureAudio:
      return kAudioOnly;
    default:
      if (user.is_pure_audio) return kAudioOnly;
      return user.stream_type == StreamType::kSubStream ? kVideoOnly : kAudioAndVideo;
  }
}

// Stops at the first entry that fails. Pure-audio users have no picture to stack and are passed
// over, so they may share a layer number, while two video users both on layer 3 are refused.
platform::Status CheckLayers(const std::vector<MixedUserConfig>& users) {
  std::set<uint32_t> layers;
  for (const MixedUserConfig& user : users) {
    if (user.is_pure_audio) continue;
    if (user.user_id.empty()) return Failure{"user_id is empty"};
    if (user.layer > kHighestLayer) return Failure{Format("layer must be 1-16, layer={}", user.layer)};
    if (!layers.insert(user.layer).second) return Failure{Format("layer cannot be same, layer={}", user.layer)};
  }
  return {};
}

Json::Value OutputParam(const MixedTranscodingConfig& config, const std::string& stream_id) {
  Json::Value output;
  // Without a stream id of its own the mix goes out under a stream of the local user, which
  // DeriveOutputStreamId finds.
  output["output_stream_type"] = config.stream_id.empty() ? kExistingStream : kNewStream;
  output["output_stream_id"] = stream_id;
  if (config.video_bitrate != 0) output["output_stream_bitrate"] = config.video_bitrate;
  if (config.width != 0 && config.height != 0) {
    output["output_stream_gop"] = config.gop;
    output["output_stream_frame_rate"] = config.framerate;
    // For 1280x720 this is sqrt(921600) = 960, times 1.7, so 1632.
    if (config.video_bitrate == 0) output["output_stream_bitrate"] = DefaultVideoBitrate(config.width, config.height);
  }
  output["output_audio_sample_rate"] = config.sample_rate;
  output["output_audio_bitrate"] = config.audio_bitrate;
  output["output_audio_channels"] = config.channels;
  if (!config.extra.empty()) output["output_sei"] = config.extra;
  return output;
}

// Appends an input one layer above the others and returns its layout.
Json::Value& AddInput(Json::Value& inputs, const std::string& stream_id) {
  Json::Value& input = inputs.append({});
  input["input_stream_id"] = stream_id;
  // The size is read after the append, so the first input gets 1. With a canvas in front, the
  // first user gets 2.
  input["layout_params"]["image_layer"] = inputs.size();
  return input["layout_params"];
}

void Place(Json::Value& layout, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  layout["location_x"] = x;
  layout["location_y"] = y;
  layout["image_width"] = width;
  layout["image_height"] = height;
}

std::string GetMixSei(const MixedTranscodingConfig& config) {
  Json::Value sei;
  sei["ver"] = "1.0.0";
  sei["ts"] = MonotonicSeconds();
  if (HasCanvas(config)) {
    sei["canvas"]["w"] = config.width;
    sei["canvas"]["h"] = config.height;
  }
  for (const MixedUserConfig& user : config.users) {
    Json::Value& region = sei["regions"].append({});
    region["uid"] = user.user_id;
    region["zorder"] = user.layer;
    region["volume"] = 0;
    // A region without a picture keeps its uid, zorder and volume but has no rectangle.
    if (user.is_pure_audio) continue;
    region["x"] = user.x;
    region["y"] = user.y;
    region["w"] = user.width;
    region["h"] = user.height;
  }
  return platform::WriteJson(sei);
}

}  // namespace

platform::Status CheckAndReviseMixedConfig(MixedTranscodingConfig& config) {
  auto& users = config.users;
  // Has to come before the size check: sixteen entries of which one is a watermark pass, and a
  // list of nothing but watermarks is refused as empty. The entries stay removed even if a later
  // check fails.
  std::erase_if(users, [](const MixedUserConfig& user) { return user.input_type == MixedInputType::kWaterMark; });
  if (config.app_id == 0 || config.biz_id == 0)
    return Failure{Format("app_id: {}, bizid: {}", config.app_id, config.biz_id)};
  if (users.empty() || users.size() > kMostUsers) return Failure{Format("mixed_users size: {}", users.size())};
  if (auto layers = CheckLayers(users); !layers) return layers;

  // A canvas of 640x0 becomes 640x16, while 0x0 means no canvas and stays as it is.
  if (HasCanvas(config)) {
    config.width = std::max(config.width, kSmallestCanvasSide);
    config.height = std::max(config.height, kSmallestCanvasSide);
  }
  // AddInput numbers the inputs by their place in the list, so this order decides which picture
  // lies on top. Users with equal layers, which pure audio allows, keep the caller's order.
  std::ranges::stable_sort(users, {}, &MixedUserConfig::layer);
  for (size_t i = 0; i + 1 < users.size(); ++i) users[i].layer = i + 1;
  return {};
}

MixingPostContent::Start MixingPostContent::GenerateStartMixingPostContent(const MixedTranscodingConfig& revised,
                                                                           const std::string& session_id) {
  // Must be stored before anything else, because the helpers below read config_ and not the
  // argument.
  config_ = revised;
  const std::string output_id = config_.stream_id.empty() ? DeriveOutputStreamId(session_id) : config_.stream_id;
  // The output id also serves as the session_id of the body. The caller gets it back and has to
  // pass the same id to the stop, which fills both fields with it again.
  Json::Value content = GetOutputContent(output_id, OutputParam(config_, output_id), InputStreamList());
  content["mix_sei"] = GetMixSei(config_);
  content["use_mix_crop_center"] = 1;
  return {platform::WriteJson(content), output_id};
}

std::string MixingPostContent::GenerateStopMixingPostContent(const std::string& output_stream_id) {
  Json::Value output;
  output["output_stream_id"] = output_stream_id;
  Json::Value inputs;
  // The only input of a stop is the output stream itself, with a layer but no rectangle or input
  // type.
  AddInput(inputs, output_stream_id);
  return platform::WriteJson(GetOutputContent(output_stream_id, output, inputs));
}

// The mix replaces whichever of the local user's streams the session stands for.
std::string MixingPostContent::DeriveOutputStreamId(const std::string& session_id) const {
  MixedUserConfig self;
  self.user_id = local_user.user_id;
  for (const MixedUserConfig& user : config_.users) {
    if (user.user_id == self.user_id) self.input_stream = user.input_stream;
  }
  // The session id is the bare hash, so biz_id goes in front before the comparison. With biz_id
  // 88, the hash of "1234_alice_main" matches the default main stream of alice in room 1234; a
  // session id that does not match selects the sub stream.
  const bool is_main = Format("{}_{}", static_cast<int32_t>(config_.biz_id), session_id) ==
                       GetDefaultStreamId(local_user.room_id, self.user_id, StreamType::kBigStream);
  self.stream_type = is_main ? StreamType::kBigStream : StreamType::kSubStream;
  return GetStreamIdFromUser(self);
}

Json::Value MixingPostContent::InputStreamList() const {
  Json::Value inputs;
  // The canvas goes in first so that it gets layer 1 and lies beneath the users.
  if (HasCanvas(config_)) {
    Json::Value& canvas = AddInput(inputs, "canvas1");
    Place(canvas, 0, 0, config_.width, config_.height);
    if (!config_.background_url.empty()) canvas["picture_url"] = config_.background_url;
    canvas["input_type"] = config_.background_url.empty() ? kColor : kPicture;
    // The mask drops a top byte such as alpha, and the padding keeps six digits: 0xFF00000F is
    // written as 0x00000F.
    canvas["color"] = Format("0x{:06X}", config_.color & 0xFFFFFF);
  }
  for (const MixedUserConfig& user : config_.users) {
    Json::Value& layout = AddInput(inputs, GetStreamIdFromUser(user));
    layout["input_type"] = GetMixedUserInputType(user);
    if (!user.is_pure_audio) Place(layout, user.x, user.y, user.width, user.height);
  }
  return inputs;
}

Json::Value MixingPostContent::GetOutputContent(const std::string& session_id, Json::Value output_param,
                                                Json::Value inputs) {
  Json::Value content;
  content["interface"] = kMixingInterfaceName;
  content["timestamp"] = MonotonicSeconds();
  content["event_id"] = Json::Int64(GetNextEventId());
  content["appid"] = config_.app_id;
  content["path"] = "live";
  content["domain"] = Format("{}.{}", static_cast<int32_t>(config_.biz_id),
                             platform::system::SettingString("sdk_live_push_domain", "livepush.quillon.test"));
  content["session_id"] = session_id;
  content["output_param"] = std::move(output_param);
  content["input_stream_list"] = std::move(inputs);
  return content;
}

// Zero means that no id has been given yet. The first one is the wall clock in seconds plus the
// head start, and later ones count up by one whatever the clock does: a clock at 1000 gives 1010,
// 1011, 1012.
int64_t MixingPostContent::GetNextEventId() {
  constexpr int64_t kHeadStart = 10;
  if (last_event_id_ != 0) return ++last_event_id_;
  return last_event_id_ = mistra::WallTimeSince1601() / std::chrono::seconds(1) + kHeadStart;
}

// For the local user the id known on the CDN comes first, then input_stream, then the derived
// default. Remote users skip the first step, and one with a room_id of its own has the default
// made from that room.
std::string MixingPostContent::GetStreamIdFromUser(const MixedUserConfig& user) const {
  if (user.user_id == local_user.user_id) {
    if (user.stream_type == StreamType::kSubStream && !cdn_stream_ids.aux_video.empty())
      return cdn_stream_ids.aux_video;
    if (user.stream_type == StreamType::kBigStream && !cdn_stream_ids.high_video.empty())
      return cdn_stream_ids.high_video;
  }
  if (!user.input_stream.empty()) return user.input_stream;
  return GetDefaultStreamId(user.room_id.empty() ? local_user.room_id : user.room_id, user.user_id, user.stream_type);
}

std::string MixingPostContent::GetDefaultStreamId(const std::string& room_id, const std::string& user_id,
                                                  StreamType type) const {
  return Format("{}_{}", static_cast<int32_t>(config_.biz_id), platform::Md5Hex(StreamName(room_id, user_id, type)));
}

}  // namespace wavo
