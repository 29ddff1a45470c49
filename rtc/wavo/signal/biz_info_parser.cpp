/*
 * Merges the JSON text of the entry parameters with their dedicated fields, in both directions,
 * and writes the text back. CheckAndUpdateBussInfo takes the group id out, settles the user
 * parameters, serializes, and checks the ids last, so the parameters have already changed when it
 * reports a bad id. The two setters go through SetUserParam, which changes one key and checks no
 * id.
 */
#include "rtc/wavo/signal/biz_info_parser.h"

#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/wavo/records/environment.h"
#include "rtc/wavo/records/error.h"

namespace wavo {
namespace {

using platform::JsonGet;
using platform::JsonMember;
using Result = BizInfoParser::Result;

constexpr char kGroupId[] = "strGroupId";
constexpr char kRole[] = "Role";
constexpr char kUserParams[] = "Str_uc_params";
constexpr char kMainStreamId[] = "userdefine_streamid_main";
constexpr char kAuxStreamId[] = "userdefine_streamid_aux";
constexpr char kServerAudioMix[] = "enable_server_audio_mix";
constexpr char kPureAudioPush[] = "pure_audio_push_mod";
constexpr char kRecordId[] = "userdefine_record_id";

std::optional<Json::Value> ParseInfo(const std::string& text) {
  // Empty text counts as an empty object, so nullopt is left to mean text that failed to parse.
  if (text.empty()) return Json::Value(Json::objectValue);
  auto parsed = platform::ParseJsonObject(text);
  if (!parsed) return std::nullopt;
  return *parsed;
}

void TakeGroupId(Json::Value& info, WavoInitParams& params) {
  const auto group_id = JsonGet<std::string>(info, kGroupId);
  if (!group_id) return;
  // A room id that is already set wins; the group id is then just removed from the text.
  if (params.room_id == kNoRoomId) {
    params.room_id = 0;
    params.str_room_id = *group_id;
  }
  info.removeMember(kGroupId);
  info.removeMember(kRole);
}

Result Reconcile(Json::Value& user_params, WavoInitParams& params) {
  // A dedicated field overrides the text, while an empty one leaves the text's value in force.
  if (!params.stream_id.empty()) user_params[kMainStreamId] = params.stream_id;
  if (!params.user_define_record_id.empty()) user_params[kRecordId] = params.user_define_record_id;
  // An integer already in the text is kept, even 0.
  if (params.media_type == CallMode::kAudioOnly && !mistra::JsonInteger<int>(user_params, kPureAudioPush)) {
    user_params[kPureAudioPush] = 1;
  }
  const bool server_audio_mix = mistra::JsonInteger<int>(user_params, kServerAudioMix).value_or(0) != 0;
  // The server's mix is of no use unless audio is received unasked.
  if (server_audio_mix && params.recv_mode == StreamRecvMode::kManual) params.recv_mode = StreamRecvMode::kAudioOnly;
  // Adds audio to the pictures instead of replacing them, as kAudioOnly would.
  if (server_audio_mix && params.recv_mode == StreamRecvMode::kVideoOnly) params.recv_mode = StreamRecvMode::kAuto;
  // The ids are read after the overrides above, so they are the merged ones.
  return {.server_audio_mix = server_audio_mix,
          .main_stream_id = JsonGet<std::string>(user_params, kMainStreamId),
          .aux_stream_id = JsonGet<std::string>(user_params, kAuxStreamId)};
}

const char* FindInvalidId(const Result& result, const std::string& record_id) {
  if (!IsURLEncoded(result.main_stream_id.value_or(""), false)) return "user define main stream id is invalid";
  if (!IsURLEncoded(result.aux_stream_id.value_or(""), false)) return "user define aux stream id is invalid";
  if (!IsURLEncoded(record_id, /*allow_dot=*/true)) return "user define record id is invalid";
  return nullptr;
}

void SetUserParam(WavoInitParams& params, const char* key, const std::string& value) {
  auto info = ParseInfo(params.business_info);
  // Only an empty text gets the user parameter object created. A text such as {"x":1}, which lacks
  // that object, stays as it is.
  if (!info || (!params.business_info.empty() && !JsonMember(*info, kUserParams).isObject())) return;
  (*info)[kUserParams][key] = value;
  params.business_info = platform::WriteJson(*info);
}

}  // namespace

Result BizInfoParser::CheckAndUpdateBussInfo(WavoInitParams& params) const {
  auto info = ParseInfo(params.business_info);
  if (!info) {
    WAVO_LOG(kError, "business info deserialize failed!");
    return {};
  }
  TakeGroupId(*info, params);

  Result result;
  const bool has_user_params = JsonMember(*info, kUserParams).isObject();
  const bool has_ids = !params.stream_id.empty() || !params.user_define_record_id.empty();
  // Tests the text as it came in, so this has to run before the text is rewritten below.
  const bool only_marks_pure_audio = params.business_info.empty() && params.media_type == CallMode::kAudioOnly;
  if (has_user_params || has_ids || only_marks_pure_audio) {
    // Also replaces a value that is no object, since Reconcile sets members on it.
    if (!has_user_params) (*info)[kUserParams] = Json::objectValue;
    result = Reconcile((*info)[kUserParams], params);
  }
  // A text that held only the group id and role goes back as empty text, not as {}, unless user
  // parameters were added.
  params.business_info = info->empty() ? "" : platform::WriteJson(*info);

  // The rest of the result stays filled in beside the error code.
  if (const char* failure = FindInvalidId(result, params.user_define_record_id)) {
    result.code = ERR_WAVO_ENTER_ROOM_FAILED;
    result.message = failure;
  }
  return result;
}

void BizInfoParser::SetOrUpdateMainStreamId(WavoInitParams& params, const std::string& id) {
  SetUserParam(params, kMainStreamId, id);
}

void BizInfoParser::SetOrUpdateAuxStreamId(WavoInitParams& params, const std::string& id) {
  SetUserParam(params, kAuxStreamId, id);
}

}  // namespace wavo
