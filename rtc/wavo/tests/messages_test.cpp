// Every message of the signalling protocol against protoc.

#include <gtest/gtest.h>

#include <regex>

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/protocol/cdn_messages.h"
#include "rtc/wavo/protocol/cdn_stream_messages.h"
#include "rtc/wavo/protocol/custom_messages.h"
#include "rtc/wavo/protocol/heartbeat_messages.h"
#include "rtc/wavo/protocol/media_messages.h"
#include "rtc/wavo/protocol/query_messages.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/protocol/stats_messages.h"
#include "rtc/wavo/tests/support/protoc.h"

namespace wavo::test {
namespace {

using enum StreamType;

// At namespace scope, so the captureless lambdas given to Read can use it. In the room samples 50
// is the local user and 51 a remote one, and the user list getters take this ID to leave the local
// entry out.
constexpr uint64_t kOwnTinyId = 50;

// What came out, and what should have. A * stands for a time.
struct Case {
  // For a request this is protoc's text of the encoded bytes, for a reader the getters' values as
  // words. A failed parse leaves the bare word "malformed" or "refused", so it shows up as an
  // ordinary mismatch instead of stopping the run.
  std::string seen;
  std::string expected;
};

// The head and the body, with a bar between them.
std::string Frame(const CopyOnWriteBuffer& frame) {
  PacketInfo info;
  // Cannot pass for a good frame, since the expected text of a frame has a bar in it.
  if (!ParsePacket(frame, &info)) return "malformed";
  // Copies the whole range by its iterators, so zero bytes inside the message do not cut it short.
  const auto decode = [](ByteSpan bytes) { return DecodeWithProtoc({bytes.begin(), bytes.end()}); };
  return decode(info.Head(frame)) + " | " + decode(info.Payload(frame));
}
// Takes the request by value because TakeBuffer() is called on it, then leaves the parsing to the
// overload above.
std::string Frame(SignalRequestBase request) { return Frame(request.TakeBuffer()); }

// Gives a builder that already has the application ID, which is why the expected bodies start with
// "1: 14". It needs a builder that can be made without arguments; ChangeRoleRequest's takes a
// flag, so those cases construct it themselves and must set the same 14 by hand.
template <class Message>
typename Message::Builder To() {
  typename Message::Builder builder;
  builder.SetSdkAppId(14);
  return builder;
}

// A request to the access server, whose head holds only its command.
Case Sent(auto&& builder, uint32_t command, const std::string& body) {
  // Doubled braces are literal ones in a format string, and the command comes out in decimal. With
  // 0x200D and "8 { 1: 4 }" the result is "1: 1 2 { 2: 8205 } | 1: 14 8 { 1: 4 }". A request that
  // also puts a sequence number, key or room into its head does not fit this pattern and has to go
  // through Frame.
  return {Frame(builder.Build()), Format("1: 1 2 {{ 2: {} }} | 1: 14 {}", command, body)};
}

// Turns one getter's result into text, with the branch chosen at compile time: strings stay as
// they are, optionals are unwrapped, and the rest must be castable to an integer. A type that fits
// none of the three does not compile.
template <class Value>
std::string Word(const Value& value) {
  if constexpr (std::is_convertible_v<Value, std::string>) {
    return value;
  } else if constexpr (requires { value.has_value(); }) {
    // Calls itself on the content, so an optional string or enum works too. An empty optional
    // reads "none", which keeps a missing value apart from a 0.
    return value ? Word(*value) : "none";
  } else {
    // Covers flags and enums as well as numbers: true becomes 1, and WavoRole::kAnchor becomes 20.
    return std::to_string(static_cast<int64_t>(value));
  }
}

// A fold that puts one space before each word after the first, so Words(2, "moved") is "2 moved".
// An empty string adds nothing but its space, which the expected text would have to show.
std::string Words(const auto& first, const auto&... more) { return (Word(first) + ... + (' ' + Word(more))); }

// Puts each item in its own brackets with nothing between them, so two users read "[51 bob 0 9][60
// robot 0 1]". An empty list gives an empty string.
std::string Each(const auto& items, auto words) {
  std::string text;
  for (const auto& item : items) text += '[' + words(item) + ']';
  return text;
}

// The order is tiny ID, user ID, server value and state bits. The expected texts in Rooms depend
// on it.
std::string Users(const auto& users) {
  return Each(users, [](const UserInfo& u) { return Words(u.tiny_id, u.user_id, u.server_value, u.state.bits); });
}

// The opposite direction to Sent: protoc encodes the message and our reader decodes it. Callers
// name Reader explicitly, which leaves nothing to deduce from the function pointer and lets a
// generic lambda convert to it. For the same reason such a lambda must not capture anything.
template <class Reader>
Case Read(const std::string& message, std::string (*words)(const Reader&), const std::string& expected) {
  // Declared before the reader so that it outlives it, since the reader is given a pointer into
  // these bytes and not a string of its own.
  const std::string bytes = EncodeWithProtoc(message);
  Reader reader;
  // The getters run only if Init succeeds. Refusal can itself be the expected result:
  // CustomMessagePushRequest given group 18 where it needs 17 must end up as "refused".
  return {reader.Init({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) ? words(reader) : "refused",
          expected};
}

std::vector<Case> Queries() {
  // The first request sets its room twice: the number goes to field 2 and the string to field 9.
  // One call sets mode and role, yet the role is expected in 10 and the mode in 12, with the user
  // ID set after them in 11 between the two, so the text follows field numbers and not the order
  // of the calls. Zero and false are written too, as in "12: 0" and "20: 0".
  return {
      {Frame(To<QueryAccessRequest>()
                 .SetSeq(9)
                 .SetToken("token")
                 .SetEcdhKey("own-key")
                 .SetRoomId(7)
                 .SetPrivMapKey("grant")
                 .SetPlatformType(6)
                 .SetSdkVersion(1005)
                 .SetSpeedTestResult("fast")
                 .SetRoomId("vip")
                 .SetModeAndRole(WavoMode::kLive, WavoRole::kAudience)
                 .SetUserId("ann")
                 .SetUserSig("voucher")
                 .SetDeviceName("notebook")
                 .SetSdkAbility(3)
                 .SetClientIp(17)
                 .SetRedirectFlag(2)
                 .SetRoomType(true)
                 .SetUseCommonProxy(false)
                 .SetLocalIPStackInfoIfNeeded(3)
                 .Build()),
       R"(1: 9 2: 12289 3: "token" 4: 0 7: "own-key" | 1: 14 2: 7 3: 255 4: "grant" 5: 6 7: 1005 8: "fast" 9: "vip" )"
       R"(10: 21 11: "ann" 12: 2 13: "voucher" 15: "notebook" 16: 3 17: 17 18: 2 19: 1 20: 0 22: 3)"},
      {Frame(To<QueryConfigRequest>()
                 .SetTinyId(50)
                 .SetUserId("ann")
                 .SetPlatformType(6)
                 .SetSdkVersion(1005)
                 .SetMode(WavoMode::kRtc)
                 .SetRole(WavoRole::kAnchor)
                 .SetCallMode(CallMode::kAudioOnly)
                 .SetDeviceName("notebook")
                 .SetSystemVersion("v12")
                 .SetCpuName("octa")
                 .SetAndroidApiLevel(0)
                 .SetManufacturer("vendor")
                 .Build()),
       R"(2: 12291 4: 50 | 1: 14 3: "ann" 4: 6 5: 1005 6: 1 7: 20 8: 2 9: "notebook" 10: "v12" 11: "octa" 12: 0 )"
       R"(13: "vendor")"},
      Read<SignalHeaderMessage>(
          "1: 9 2: 12290 4: 50 5: -100023 8: 30",
          [](auto& r) {
            // The error code has to keep its sign. The message has no error text, and the getter
            // answers "unknown" instead of an empty string.
            return Words(r.GetSeq(), r.GetCmd(), r.GetTinyid(), r.GetErrorCode(), r.GetErrorReason(),
                         r.GetOverloadNoRetryTime());
          },
          "9 12290 50 -100023 unknown 30"),
      Read<QueryAccessResponse>(
          R"(1: "key" 2 { 1: 16843009 2: 80 3: 1 } 2 { 1: 0 2: 81 } 3: 7 4: 1 5: 1 6: "ab" 7: 12 8: "token" 9: 600 )"
          R"(10 { 1: -1 2 { 1: 8193 3: 200 3: 400 } } 11: 17 12: 1 13 { 1: 5 2: "host" 9: 4 } 14: "a" 14: "b")",
          [](auto& r) {
            // Throws if the retry group was not found, which fails the test instead of comparing
            // made-up numbers.
            const auto retry = r.GetSignalRetryControl().value();
            const PingPolicy ping = r.GetPingPolicy();
            return Words(r.GetKey(),
                         Each(r.GetServers(), [](auto& s) { return Words(s.end_point.ToString(), s.protocol); }),
                         r.GetRoomId(), r.GetServerType(), r.IsEncryptDisabled(), r.GetAesKey(), r.GetTagLength(),
                         r.GetToken(), r.GetTokenValidity(), retry.default_interval_ms,
                         retry.controls.at(0).intervals_ms.at(1), r.GetClientIp(), r.IsBgpServer(), ping.flags,
                         ping.addresses.at(0), ping.poor_quality_count, r.GetAnyCastIp());
          },
          "key [1.1.1.1:80 2] 7 1 1 ab 12 token 600 -1 400 17 1 5 host 4 a;b;"),
      Read<QueryConfigResponse>(
          "1 { 1: 0 4: 3 } 2 { 5: 210 6: 510 } 3 { 2: 24 } 4 { 2: 60 23 { 1: 16000 } } 5 { 1: 2 } 7 { 1: 1280 9: 2 }",
          [](auto& r) {
            const auto audio = r.GetAudioConfig().value().common;
            const auto stream = r.GetStreamEncodeConfig().value();
            // The grouping of the getters is not that of the wire. The freeze limit 510 sits in
            // group 2 next to the stutter limit 210, yet it is read through GetVideoConfig(),
            // together with the frame rate 24 from group 3. The height 368 is a default, as only
            // the width 1280 is sent, and the 0 before that width says that no base config was
            // found.
            return Words(r.GetLogUploadConfig()->upload_disabled, r.GetLogUploadConfig()->max_upload_times,
                         r.GetAudioPlayConfig()->stutter_delimit, r.GetVideoConfig().video_freeze_delimit,
                         r.GetVideoConfig().max_capture_framerate, audio.aec_level, audio.force_sample_rate,
                         r.GetQosConfig()->pacing_strategy, r.GetBaseConfig().has_value(), stream.video_encode_width,
                         stream.video_encode_height, stream.audio_encode_codec_type);
          },
          "0 3 210 510 24 60 16000 2 0 1280 368 2"),
  };
}

// Covers the kinds of head. Field 1 holds the type, and the head itself sits in the field numbered
// one higher: type 1 uses group 2, type 2 group 3, and so on up to type 5 with group 6.
std::vector<Case> Heads() {
  // These go through Frame since their heads hold more than a command. A false flag is still
  // written, so an unordered message has "10: 0" in its head. The push response puts its return
  // code and text in the head, as fields 100 and 101, while the sender's ID, stream and sequence
  // go into the body.
  return {
      {Frame(To<AbstractCmdRequest>()
                 .SetSeq(9)
                 .SetTinyId(50)
                 .SetRoomId(7)
                 .SetRoomIndex(2)
                 .SetLocationId(3)
                 .SetCmd("null")
                 .Build()),
       R"(1: 1 2 { 1: 9 2: 8219 3: 50 4: 7 5: 2 6: 3 } | 1: 14 23 { 1: "null" })"},
      {Frame(To<EmptyResponse>().SetHeader({9, 0x2103, 50, 2, 3}).Build()),
       "1: 4 5 { 1: 9 2: 8451 3: 50 4: 2 5: 3 } | 1: 14"},
      {Frame(To<CustomMessageRequest>()
                 .SetStreamId(5)
                 .SetSeq(9)
                 .SetTinyId(50)
                 .SetRoomId(7)
                 .SetRoomIndex(2)
                 .SetLocationId(3)
                 .SetKey("open")
                 .SetReliable(true)
                 .SetOrdered(false)
                 .SetStreamSeq(4)
                 .SetMessage("greeting")
                 .Build()),
       R"(1: 5 6 { 1: 5 2: 9 3: 9217 4: 50 5: 7 6: 2 7: 3 8: "open" 9: 1 10: 0 11: 4 } | 1: 14 17 { 1: "greeting" })"},
      {Frame(To<CustomMessagePushResponse>()
                 .SetReturnCode(0)
                 .SetReturnMsg("ok")
                 .SetBodyTinyId(51)
                 .SetBodyStreamId(5)
                 .SetBodyStreamSeq(4)
                 .Build()),
       R"(1: 5 6 { 3: 9220 100: 0 101: "ok" } | 1: 14 17 { 1: 51 2: 5 3: 4 })"},
      Read<AccessHeaderMessage>(R"(1: 2 3 { 1: 9 2: 8194 3: 50 4: -5 5: "full" 6: 16843009 7: 80 })",
                                [](auto& r) {
                                  const auto h = r.GetC2SResponse();
                                  // HasS2CRequest() must be 0 here, because a type 2 head holds a
                                  // response. The client address is put together from two fields,
                                  // the address in 6 and the port in 7.
                                  return Words(r.GetType(), r.HasS2CRequest(), h.GetSeq(), h.GetCmd(), h.GetTinyid(),
                                               h.GetErrorCode(), h.GetErrorReason(), h.GetClientIP().ToString());
                                },
                                "2 0 9 8194 50 -5 full 1.1.1.1:80"),
      Read<AccessHeaderMessage>(
          "1: 3 4 { 1: 9 2: 8450 3: 50 4: 7 5: 2 6: 3 }",
          [](auto& r) {
            const auto h = r.GetS2CRequest();
            return Words(h.GetSeq(), h.GetCmd(), h.GetTinyid(), h.GetRoomId(), h.GetRoomIndex(), h.GetLocationId());
          },
          "9 8450 50 7 2 3"),
      Read<AccessHeaderMessage>(R"(1: 5 6 { 1: 5 2: 9 3: 9219 4: 51 5: 7 6: 2 8: "k" 9: 1 11: 4 100: -1 })",
                                [](auto& r) {
                                  const auto h = r.GetChannelHeader();
                                  // Fields 7 and 10 are left out on purpose: HasLocationId() must
                                  // report 0, and the ordered flag must read as 0. The return text
                                  // is missing as well and becomes "unknown".
                                  return Words(h.GetStreamId(), h.GetSeq(), h.GetCmd(), h.GetTinyid(), h.GetRoomId(),
                                               h.GetRoomIndex(), h.HasLocationId(), h.GetKey(), h.GetReliable(),
                                               h.GetOrdered(), h.GetStreamSeq(), h.GetReturnCode(), h.GetReturnMsg());
                                },
                                "5 9 9219 51 7 2 0 k 1 0 4 -1 unknown"),
      Read<CustomMessagePushRequest>(R"(17 { 1: "hi" })", [](auto& r) { return r.GetMessage(); }, "hi"),
      Read<CustomMessagePushRequest>(R"(18 { 1: "hi" })", [](auto& r) { return r.GetMessage(); }, "refused"),
  };
}

std::vector<Case> Rooms() {
  // Empty braces mean default values, and these are still expected in full, as in the seven fields
  // of group 2. Values can change on the way out: codec type 10 is expected as "1: 2".
  const AbilityOptions abilities = AbilityOptions::Builder()
                                       .SetAudioLimits({{.codec_type = 10}})
                                       .SetVideoLimits({})
                                       .SetVideoSettings({{}})
                                       .SetAudioSettings({})
                                       .SetQosPreference(VideoQosPreference::kClear)
                                       .SetExtraFecRatio(8)
                                       .SetQosAppScene(QosAppScene::kLive)
                                       .Build();
  // Starts at the brace, without a field number, because the two requests that use it put the
  // abilities in different places: field 3 of the room entry, and field 1 inside group 5 of the
  // ability change.
  const std::string abilities_text =
      "{ 1 { 1: 2 2: 48000 3: 20 4: 50000 5: 1 } 2 { 1: 1 2: 3 3: 0 4: 3 5: 1 6: 0 7: 7 } "
      "3 { 1 { 1: 2 2: 500000 3: 15 4: 640 5: 480 6: 0 } 2 { 1: 3 2: 48000 3: 20 4: 50000 5: 1 } 3: 1 4: 8 5: 4 } }";
  // Five members are set here, but group 2 of the room entry is expected to hold eight fields, so
  // changing a default in PlatformSettings can break this case.
  PlatformSettings platform;
  platform.platform_type = 6;
  platform.sdk_version = 1005;
  platform.device_name = "notebook";
  platform.system_version = "v12";
  platform.framework = 1;
  // Entering a room puts the key and token into the head and sends room index and location as 0,
  // so it cannot use Sent. In the publishing group the sub stream becomes the word "aux", and
  // field 5 is a time. For a role change the builder's flag picks both the command and the body
  // group: false gives 0x201D with 24, true gives 0x203D with 52. An empty grant drops field 3,
  // but the 255 in field 2 stays.
  return {
      {Frame(To<EnterRoomRequest>()
                 .SetKey("open")
                 .SetToken("token")
                 .SetUserId("ann")
                 .SetPlatformSettings(platform)
                 .SetAbilityOptions(abilities)
                 .SetVideoRecvMode(StreamRecvMode::kVideoOnly)
                 .SetAuxRecvMode(true)
                 .SetBussinessInfo("null")
                 .SetRoomId("vip")
                 .SetRpsEnabled(true)
                 .SetCdnPublishingSettings({15, 16, kSubStream, "rtmp://cdn", "feed"})
                 .SetInvisibility(false)
                 .SetReason(EnterRoomReason::kLinkLost)
                 .SetUnlimitedGop(2)
                 .SetRoomType(true)
                 .Build()),
       R"(1: 1 2 { 2: 8193 5: 0 6: 0 7: "open" 8: "token" } | 1: 14 2 { 1: "ann" )"
       R"(2 { 1: 6 2: 1005 3: 3 4: 1 5: "notebook" 6: "v12" 7: 0 8: 1 } 3 )" +
           abilities_text +
           R"( 4: 3 5: 1 6: "null" 7: "vip" 8: 1 9 { 1: 15 2: 16 3: "rtmp://cdn" 4: "aux" 5: * 6: "feed" } )"
           "10: 0 11: 4 13: 2 14: 1 45: 1 }"},
      Sent(To<ChangeAbilityRequest>().SetAbilityOptions(abilities).SetNetType(proto::NetType{1}), 0x2007,
           "5 { 1 " + abilities_text + " 2: 1 }"),
      Sent(To<QuitRoomRequest>().SetReason(QuitRoomReason::kKickedOut), 0x200D, "8 { 1: 4 }"),
      Sent(To<FullSyncRequest>().SetSyncSeq(6), 0x210C, "30 { 1: 6 }"),
      Sent(ChangeRoleRequest::Builder(false).SetSdkAppId(14).SetRole(WavoRole::kAnchor).SetPrivMapKey("grant"), 0x201D,
           R"(24 { 1: 20 2: 255 3: "grant" })"),
      Sent(ChangeRoleRequest::Builder(true).SetSdkAppId(14).SetRole(WavoRole::kAudience).SetPrivMapKey(""), 0x203D,
           "52 { 1: 21 2: 255 }"),
      Sent(To<JoinOtherRoomRequest>()
               .SetDestinationRoomId("far")
               .SetDestinationUserId("bob")
               .SetSignature("voucher")
               .SetLinkType(true)
               .SetOriginRoomId("near"),
           0x2017, R"(21 { 1: "far" 2: "bob" 3: "voucher" 4: 1 5: "near" })"),
      Sent(To<QuitOtherRoomRequest>().SetDestinationRoomId("far").SetOriginRoomId("near").SetSignature("voucher"),
           0x2019, R"(22 { 1: "far" 2: "near" 3: "voucher" })"),
      Read<EnterRoomResponse>(
          R"(2 { 1: 6 2: 2 4: 3 7 { 1: 50 2: "ann" } 7 { 1: 51 2: "bob" 3: 4 4: 131 } 8: 5 9: 7 10: 1 })",
          [](auto& r) {
            // User 50 is in the message but not in the list, being the local user. Bob's state
            // goes in as 131 and comes out as 129, so the bit worth 2 is removed.
            return Words(r.GetSeq(), r.GetRoomIndex(), r.GetLocationId(), Users(r.GetUserList(kOwnTinyId)),
                         r.GetMixMode(), r.GetRedirectFlag(), r.GetIsHevcEncOn());
          },
          "6 2 3 [51 bob 4 129] 5 7 1"),
      Read<FullSyncResponse>(R"(30 { 1: 6 2: -1 3 { 1: 50 } 3 { 1: 51 3: "bob" 4: 21 } })",
                             [](auto& r) {
                               return Words(r.GetSyncSeq(), r.GetCode(),
                                            Each(r.GetUserSyncStates(kOwnTinyId), [](auto& u) {
                                              // The role and action may be missing in a full sync.
                                              // No action was sent for bob, hence "none" and not
                                              // 0.
                                              return Words(u.tiny_id, u.user_id, u.role, u.action);
                                            }));
                             },
                             "6 -1 [51 bob 21 none]"),
      Read<IncSyncRequest>(R"(20 { 1 { 1: 51 2: 3 3: "bob" 4: 20 5: 2 } 2: 6 })",
                           [](auto& r) {
                             const auto u = r.GetUserSyncState().value();
                             return Words(u.tiny_id, u.exit_reason, u.user_id, u.role, u.action, r.GetSyncSeq());
                           },
                           "51 3 bob 20 2 6"),
      Read<HostPushRequest>(
          R"(10 { 1 { 1: 50 4: 8 } 1 { 1: 51 2: "bob" 4: 9 } 2 { 1: 60 2: "robot" 3: 1 4 { 1: 51 2: "bob" } } })",
          [](auto& r) {
            // The list from GetAvUserList() leaves out the local user but takes in the mixing
            // robot, 60, after the ordinary users. The local entry is reached through GetSelf(),
            // whose state is 8. The robot's own users come from GetMixingRobotList(), and bob's
            // state there is 0 because the robot's entry for him has none.
            return Words(Users(r.GetAvUserList(kOwnTinyId)), r.GetSelf(kOwnTinyId)->state.bits,
                         Users(r.GetMixingRobotList().at(0).users));
          },
          "[51 bob 0 9][60 robot 0 1] 8 [51 bob 0 0]"),
      Read<KickOutRequest>(R"(26 { 1: -2 2: "closed" })", [](auto& r) { return Words(r.GetCode(), r.GetReason()); },
                           "-2 closed"),
      Read<RoomRedirectRequest>(R"(46 { 1: 2 2: "moved" })",
                                [](auto& r) { return Words(r.GetRedirectCode(), r.GetRedirectReason()); }, "2 moved"),
  };
}

std::vector<Case> Media() {
  // In a video control request, field 1 tells what follows: 1 for key frame requests in group 2, 2
  // for acknowledgements in group 3. The reference bitmap goes out as bytes with the high one
  // first, so 0x6F6B becomes "ok". A subscription with no state set is still written with "4: 0",
  // and an empty response header as five zeros.
  return {
      Sent(To<SubscribeRequest>().SetSubscription({{.tiny_id = 51, .state = {9}}, {.tiny_id = 52}}), 0x2015,
           "19 { 1 { 1: 51 4: 9 } 1 { 1: 52 4: 0 } }"),
      Sent(To<VideoControlRequest>().SetKeyFrameRequest({{51, kSubStream}}), 0x200B, "7 { 1: 1 2 { 1: 51 2: 7 } }"),
      Sent(To<VideoControlRequest>().SetRpsAck({{51, kBigStream, 3, 4, 5, 0x6F6B}}), 0x200B,
           R"(7 { 1: 2 3 { 1: 51 2: 2 3: 3 4: 4 5: 5 6: "ok" } })"),
      Sent(To<ArqRequest>().SetArq({51, kAudio, {70, 71}}), 0x200F, "14 { 1 { 1: 51 2: 1 3: 70 3: 71 } }"),
      Sent(To<AuxVideoRequest>().SetAuxVideoRequestType(AuxVideoRequestType::kRelease), 0x2005, "4 { 1: 4 }"),
      Sent(To<AllowSubVideoRequest>().SetAllowed(true), 0x2009, "6 { 1: 1 }"),
      {Frame(To<ServerArqResponse>().SetHeader({}).SetArqResponse({{50, kBigStream, {{70, 1}}}}).Build()),
       "1: 4 5 { 1: 0 2: 0 3: 0 4: 0 5: 0 } | 1: 14 15 { 1 { 1: 50 2: 2 3 { 1: 70 2: 1 } } }"},
      {Frame(To<SubPacketResponse>().SetHeader({}).SetPacketGroupId(8).SetPacketIndex(1).Build()),
       "1: 4 5 { 1: 0 2: 0 3: 0 4: 0 5: 0 } | 1: 14 13 { 1: 8 2: 1 }"},
      Read<ServerVideoControlRequest>(R"(11 { 1: 2 2 { 1: 50 2: 7 } 3 { 1: 51 2: 2 3: 3 4: 4 5: 5 6: "\001\002" } })",
                                      [](auto& r) {
                                        const RpsAck ack = r.GetRpsAck().at(0);
                                        // The bitmap is read high byte first, as it is written:
                                        // the bytes 1 and 2 give 0x0102, which is 258. The option
                                        // is 2 on the wire and 1 once read.
                                        return Words(r.GetOptions(), r.GetKeyFrameRequest().at(0).stream_type,
                                                     ack.tiny_id, ack.stream_type, ack.frame_number_high,
                                                     ack.frame_number_low, ack.extra, ack.reference_bitmap);
                                      },
                                      "1 7 51 2 3 4 5 258"),
      Read<ArqResponse>(
          "14 { 1 { 1: 51 2: 1 3 { 1: 70 2: 1 } } }",
          [](auto& r) {
            // A copy of the entry, so it stays valid whether or not the getter returned a
            // temporary list.
            const auto a = r.GetArq().at(0);
            return Words(a.tiny_id, a.stream_type, a.entries.at(0).sequence, a.entries.at(0).status);
          },
          "51 1 70 1"),
      Read<ServerArqRequest>(
          "15 { 1 { 1: 50 2: 2 3: 70 3: 71 } }",
          [](auto& r) {
            const auto a = r.GetArqs().at(0);
            return Words(a.tiny_id, a.stream_type, a.sequences.at(0), a.sequences.at(1));
          },
          "50 2 70 71"),
      Read<StreamingControlRequest>(
          "9 { 1 { 1: 16000 2: 24000 3: 40 4: 50 5: 4 6: 9 } 2 { 1: 3 2: 90000 3: 10 7: 320 8: 180 27: 5 } }",
          [](auto& r) {
            const auto a = r.GetControlOptions().audio.value();
            const auto v = r.GetControlOptions().video.at(0);
            // The message does not mention the unlimited GOP, and -1 marks that, so it cannot be
            // confused with a 0 from the server. Field 27 is the priority ARQ rate, 5.
            return Words(a.sample_rate, a.bitrate, a.frame_length, a.fec_percent, a.fec_group_size, a.arq_rate,
                         v.stream_type, v.bitrate, v.frame_rate, v.width, v.height, v.unlimited_gop,
                         v.priority_arq_rate);
          },
          "16000 24000 40 50 4 9 3 90000 10 320 180 -1 5"),
      Read<SubPacketRequest>(R"(13 { 1: 8 2: 3 3: 1 4: "piece" })",
                             [](auto& r) {
                               return Words(r.GetPacketGroupId(), r.GetPacketTotalCount(), r.GetPacketIndex(),
                                            r.GetPacketBody());
                             },
                             "8 3 1 piece"),
  };
}

std::vector<Case> Statistics() {
  // The packet counts are six different numbers so that a swapped field would show: they are
  // expected as 1 to 6 in fields 7 and 9 to 13. The codec and network bitrates are converted on
  // the way out, 2048 to 2000 and 4096 to 4000, which is a factor of 1000/1024. The QoS bitrate of
  // 24000 is sent as it is.
  const LocalChannelStatsReport local{
      .audio = AudioStatsReport{.codec_bitrate = 2048, .packets = {1, 2, 3, 4, 5, 6}, .capture_energy = 7},
      .network = {.bitrate = 4096, .rtt = 40, .loss_percent = 2},
      .qos = {{.bitrate = 24000, .fec_percent = 50, .type = kAudio}}};
  // The heartbeat's setters run in the order of its groups, 1 to 6. In the report, the event's
  // empty optional leaves field 6 out altogether, and the empty video list adds no group to the
  // local statistics.
  return {
      Sent(To<HeartbeatRequest>()
               .SetVideoStats({{kBigStream, 15, 500, CoderKind{1}, {1, 2, 3}}})
               .SetAudioStats(AudioStats{50, 20, {4, 5, 6}})
               .SetNetStats({7, 8, 9, 10, 11})
               .SetRttRequest({12, 13, 14})
               .SetSysLoadStats({15})
               .SetBandwidthStats({16}),
           0x2003,
           "3 { 1 { 1: 2 2 { 1: 15 2: 500 3: 1 } 3 { 1: 1 2: 2 3: 3 } } 2 { 1 { 1: 50 2: 20 } 2 { 1: 4 2: 5 3: 6 } } "
           "3 { 1: 7 2: 8 3: 9 4: 10 5: 11 } 4 { 1: 12 2: 13 3: 14 } 5 { 1: 15 } 6 { 1: 16 } }"),
      Sent(
          To<StatsReportRequest>()
              .SetSdkVersion("v1")
              .SetSamplingTime(99)
              .SetUserId("ann")
              .SetLocalChannelStats(local)
              .SetEventMessage({{EventID::kRoomLeft, 98, "bob", kAudio, 1, std::nullopt, "why"}})
              .SetAccessServerIp("far")
              .SetClientIp("near")
              .SetStrRoomId("vip"),
          0x2011,
          R"(16 { 1: "v1" 2: 0 3: 99 4 { 1: "ann" 2: 0 } )"
          "6 { 1 { 3: 2000 4: 0 6: 0 7: 1 9: 2 10: 3 11: 4 12: 5 13: 6 30: 7 32: 0 33: 0 } 3 { 1: 4000 2: 40 3: 2 } "
          R"(4 { 8: 24000 9: 50 10: 1 } } 8 { 1: 5008 2: 98 3: "bob" 4: 1 5: 1 7: "why" } 9: "far" 10: "near" 11: "vip" })"),
      Read<HeartbeatResponse>(
          "3 { 2 { 1: 12 2: 13 3: 14 } 3: 100 4: 90 5 { 1: 20 5: 1 } 6 { 2: 30 6: 15 7: 9 } 7 { 1: 800 } 8 { 1: 3 } }",
          [](auto& r) {
            const RttResponse rtt = r.GetRttResponse();
            const RemoteVideoStats video = r.GetVideoStats().at(0);
            // No field of the video group holds a 2, yet the stream type must come back as 2,
            // which is kBigStream.
            return Words(rtt.echoed_time, rtt.held_for, rtt.own_time, r.GetPacketRecvStats().expected,
                         r.GetPacketRecvStats().received, r.GetAudioStats().expected,
                         r.GetAudioStats().lost_after_recovery, video.received, video.frame_rate, video.stream_type,
                         r.GetBandwidthStats().estimate, r.GetServerAbility());
          },
          "12 13 14 100 90 20 1 30 15 2 800 3"),
      Read<StatsReportResponse>(
          "16 { 1: 99 2: 8 3: 500 }",
          [](auto& r) { return Words(r.GetServerTimestamp(), r.GetReportInterval(), r.GetVideoFreezeInterval()); },
          "99 8 500"),
  };
}

std::vector<Case> Publishing() {
  // The two users show the two shapes of an entry. Ann has no room of her own, so she gets the
  // request's "vip", and her size and position are written. Bob keeps his room "far" and, being
  // audio only, is sent with just his layer and "9: 4".
  const MixedTranscodingConfig mix{
      .width = 640,
      .height = 360,
      .video_bitrate = 600,
      .framerate = 15,
      .gop = 2,
      .background_image = "77",
      .sample_rate = 48000,
      .audio_bitrate = 64,
      .channels = 1,
      .stream_id = "feed",
      .extra = "note",
      .users = {{.user_id = "ann", .layer = 1, .x = 4, .y = 5, .width = 320, .height = 180},
                {.room_id = "far", .user_id = "bob", .layer = 2, .is_pure_audio = true}}};
  // Sets no mixing, and the expected text accordingly has no encoding or layout groups, just the
  // source stream and the URL.
  const PublishMediaStreamParams relay{.target = {PublishMode::kSubStreamToCdn, {{"rtmp://cdn", true}}}, .encoder = {}};
  // The encoder is left at its defaults, which turn up in the expected text as 640 by 368 at 20
  // frames. Coordinates are reordered on the wire, the third and fourth values first: {1, 2, 3, 4,
  // 5} becomes 3, 4, 1, 2, 5, and the watermark's {6, 7, 8, 9, 10} becomes 8, 9, 6, 7, 10. The
  // robot's numeric room 8 is sent as the string "8".
  const PublishMediaStreamParams to_room{
      .target = {.mode = PublishMode::kMixStreamToRoom, .identity = {"robot", 8}},
      .mixing = std::make_shared<StreamMixingConfig>(
          StreamMixingConfig{.video_users = {{.coordinate = {1, 2, 3, 4, 5}, .user = {"bob", 0, "far"}}},
                             .audio_users = {{"bob", 0, "far"}},
                             .water_marks = {{"file", {6, 7, 8, 9, 10}}}})};
  // Times are given as *, but the task IDs of the CDN requests are spelled out, so they must
  // depend on the inputs alone and not on the clock. The stream requests, groups 47 to 49, repeat
  // the application ID inside the group. Starting puts the NTP flag and sequence number in fields
  // 12 and 13, updating in 9 and 10.
  return {
      Sent(To<StartMixedTranscodingRequest>().SetStringRoomId("vip").SetMixedTranscodingConfig(mix, "first", true),
           0x2025,
           R"(32 { 1: * 2: "first" 3 { 1: "feed" 2: 1 3: 640 4: 360 5: 15 6: 600 7: 2 8: 0 9: "77" 10: 48000 11: 64 )"
           R"(12: 1 13: "note" 14: 2 15: 0 } 4 { 1: "vip" 2: "ann" 3: 0 4: 320 5: 180 6: 4 7: 5 8: 1 9: 0 14: 0 } )"
           R"(4 { 1: "far" 2: "bob" 8: 2 9: 4 } })"),
      Sent(To<StopMixedTranscodingRequest>().SetMixedTranscodingInfo("first", false), 0x2027,
           R"(33 { 1: * 2: "first" 3: 0 })"),
      Sent(To<StartPublishCdnRequest>()
               .SetUserId("ann")
               .SetStringRoomId("vip")
               .SetStreamType(kSubStream)
               .SetStreamId("feed"),
           0x2029, R"(34 { 1: * 2: "e2ae43a487eec145483774aa0afbd921" 3: "feed" 4: 1 })"),
      Sent(To<StopPublishCdnRequest>().SetUserId("ann").SetStringRoomId("vip"), 0x202B,
           R"(35 { 1: * 2: "5fd18b22bc02efcddae14b9b939a795b" })"),
      Sent(To<StartPublishThirdPartyCdnRequest>()
               .SetAppId(15)
               .SetBizid(16)
               .SetUrl("rtmp://cdn")
               .SetStreamType(kBigStream)
               .SetStreamId("feed"),
           0x2021, R"(28 { 1 { 1: 15 2: 16 3: "rtmp://cdn" 4: "main" 5: * 6: "feed" } })"),
      Sent(To<StopPublishThirdPartyCdnRequest>().SetAppId(15).SetStreamType(kSubStream), 0x2023,
           R"(29 { 1 { 1: 15 4: "aux" 5: * } })"),
      Sent(To<StartPublishCdnStreamRequest>()
               .SetUserInfo("ann", "7", true)
               .SetEnableNtpSync(true)
               .SetSequenceNumber(3)
               .SetPublishCdnStreamConfig("first", relay),
           0x2033,
           R"(47 { 1: 14 2: "7" 3: 0 4: 0 5: "first" 6 { 2: "ann" } 9 { 1 { 3: "ann" } 2: 1 } )"
           R"(10 { 1: 1 2: "rtmp://cdn" } 12: 1 13: 3 })"),
      Sent(To<UpdatePublishCdnStreamRequest>()
               .SetUserInfo("ann")
               .SetEnableNtpSync(false)
               .SetSequenceNumber(4)
               .SetPublishCdnStreamConfig("work", to_room),
           0x2035,
           R"(48 { 1: 14 2: "work" 3: 1 4 { 1 { 1: 1 2: 48000 3: 1 4: 50 } 2 { 1: "far" 2: 1 3: "bob" } } )"
           R"(5 { 1 { 2: 640 3: 368 4: 20 5: 3 6: 600 } )"
           R"(2 { 1 { 1 { 1: "far" 2: 1 3: "bob" } 2: 0 } 2: 3 3: 4 4: 1 5: 2 6: 5 7: 0 8: 0 } )"
           R"(3 { 1: 1 2 { 1: "file" 2: 8 3: 9 4: 6 5: 7 6: 10 } } } 8 { 1: "8" 2: 0 3: "robot" } 9: 0 10: 4 })"),
      Sent(To<StopPublishCdnStreamRequest>().SetTaskId("work"), 0x2037, R"(49 { 1: 14 2: "work" })"),
      Read<StartPublishCdnStreamResponse>(R"(45 { 1: "work" })", [](auto& r) { return r.GetTaskId(); }, "work"),
      Read<PublishCdnStreamStateRequest>(R"(50 { 1: "work" 2: "url" 4: 2 5: -7 6: "gone" })",
                                         [](auto& r) {
                                           return Words(r.GetTaskId(), r.GetPublishUrl(), r.GetPublishCdnStreamState(),
                                                        r.GetErrorCode(), r.GetErrorMsg());
                                         },
                                         "work url 2 -7 gone"),
  };
}

TEST(Messages, AgreeWithProtoc) {
  // The braces make a list of function pointers, so a new family needs the same signature and has
  // to be named here, or its cases never run.
  for (const auto family : {Queries, Heads, Rooms, Media, Statistics, Publishing}) {
    for (const auto& [seen, expected] : family()) {
      // Escapes the characters of protoc's text that mean something in a regex, so "{ 1: 4 }"
      // becomes "\{ 1: 4 \}". The * is left for the next step. Parentheses, plus signs, question
      // marks and backslashes are not escaped, so an expected text must not use them literally.
      const std::string escaped = std::regex_replace(expected, std::regex(R"([{}|.[\]])"), R"(\$&)");
      // Each * matches one or more digits: "5: *" accepts any time, but not a missing one.
      const std::regex pattern(std::regex_replace(escaped, std::regex(R"(\*)"), R"(\d+)"));
      // The whole text has to match, so an extra field at either end is a failure too. EXPECT lets
      // the remaining cases run, and the message shows the expected text before escaping.
      EXPECT_TRUE(std::regex_match(seen, pattern)) << "    seen: " << seen << "\nexpected: " << expected;
    }
  }
}

}  // namespace
}  // namespace wavo::test
