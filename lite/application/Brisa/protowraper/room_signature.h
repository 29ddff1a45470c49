#pragma once

#include <QString>
#include <map>
#include <string>

#include "lite/application/Brisa/interfaces/stream_type.h"
#include "lite/framework/edubase/base/uid.h"

// What a user needs to enter a class's video room.
struct ZuzEnterRoomSignExtInfo {
  struct SSDKInfo {
    int sdkType = 0;
    std::string sign;
    uint64_t privilegeMap = 0;
    std::string privilegeMapEncrypt;
    unsigned sdkAppId = 0;
    unsigned accountType = 0;
    std::string streamIdMain;
    std::string streamIdAux;
    bool recordLive = false;  // The video room then names the server's template without a recording.
  };

  // Filled by the video room controller, in the copy that it hands to the video room.
  struct ZuzEnterBizInfo {
    bool bNewCloudType = true;
    QString qPrivateMapKey;
    int64_t roomAuthMap = 0;  // From 255 on the user enters as anchor.
    QString qReserved;
    std::string clientVersion;
    std::string bizPrivateMapKey;
    std::string userSig;  // For the main room.
  };

  struct StreamUrls {
    CZuzUID uin;
    std::map<Zuz::StreamType, std::string> urls;
  };

  struct QuicklyLivingInfo {
    Zuz::StreamType streamType = Zuz::kStreamNotSet;
    StreamUrls roomLiveUrls;
    StreamUrls teaMainUrls;
    StreamUrls teaAuxUrls;
    std::map<QString, StreamUrls> stuMainUrls;
    std::map<QString, StreamUrls> stuAuxUrls;
  };

  uint64_t teacherUin = 0;
  uint64_t teacherTinyId = 0;
  bool useSpeedOut = true;
  bool noQpAndGop = false;  // Leaves quantiser limits and key-frame interval to the encoder, as a hardware one needs.
  SSDKInfo sdkInfo;
  unsigned subRoomId = 0;  // A second room, entered as audience after the first; 0 for none.
  std::string subRoomUserSig;
  std::string subRoomPrivateMapKey;
  ZuzEnterBizInfo bizInfo;
  std::string liveAuthToken;
  uint64_t liveAuthTokenTtl = 0;
  uint64_t receivedServerTime = 0;  // Seconds.
  unsigned termId = 0;
  QuicklyLivingInfo quicklyLivingInfo;
  uint64_t termBitFlag = 0;
};
