#pragma once

#include <string>

#include "lite/application/Brisa/protowraper/room_signature.h"
#include "rtc/sdk/wavo/cpp/wavo_types.h"

// The parameters of an entry, with their texts.
struct EnterParams {
  // Valid until this record changes.
  mistra::WavoParams Borrow() const;

  uint32_t sdkAppId = 0;
  std::string userId;
  std::string userSig;
  uint32_t roomId = 0;
  mistra::WavoRoleType role = mistra::WavoRoleAnchor;
  std::string streamId;
  std::string privateMapKey;
  std::string businessInfo;
};

// The JSON that names the user's streams to the server; empty if there is nothing to say.
std::string BusinessInfo(const ZuzEnterRoomSignExtInfo::SSDKInfo& sdk, bool withoutRecording);
