/*
 * Prepares what an entry hands to the SDK: the parameters as C pointers, and the JSON with the
 * stream names and the recording choice.
 */
#include "lite/application/WavoWarper/room/enter_params.h"

#include <fmt/core.h>

#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/framework/edubase/edudebug/check.h"

mistra::WavoParams EnterParams::Borrow() const {
  // The pointers lead into this record's strings, so nothing is copied and the record must outlive
  // their use.
  return {.sdkAppId = sdkAppId,
          .userId = userId.c_str(),
          .userSig = userSig.c_str(),
          .roomId = roomId,
          .role = role,
          .streamId = streamId.c_str(),
          .privateMapKey = privateMapKey.c_str(),
          .businessInfo = businessInfo.c_str()};
}

std::string BusinessInfo(const ZuzEnterRoomSignExtInfo::SSDKInfo& sdk, bool withoutRecording) {
  const bool bothStreams = !sdk.streamIdMain.empty() && !sdk.streamIdAux.empty();
  if (!bothStreams && !sdk.privilegeMapEncrypt.empty()) ZUZ_FAULT();
  // One stream id alone is not enough: unless recording is to be left out, the result is empty.
  if (!bothStreams && !withoutRecording) return {};
  return fmt::format(R"({{"Str_uc_params":{{{}"userdefine_streamid_main":{},"userdefine_streamid_aux":{}}}}})",
                     withoutRecording ? R"("userdefine_push_args":"rtemp_id=30", )" : "", JsonQuoted(sdk.streamIdMain),
                     JsonQuoted(sdk.streamIdAux));
}
