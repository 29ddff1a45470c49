#pragma once

// The values of the object API for relaying and mixing. Rectangles are in pixels of the mixed picture.

#include <memory>

#include "rtc/video/types/geometry.h"
#include "rtc/wavo/records/publishing.h"

struct WavoUser {
  wavo::WavoUser convertToCppParams() const { return {userId, intRoomId, strRoomId}; }

  std::string userId;
  uint32_t intRoomId = 0;
  std::string strRoomId;
};

struct WavoPublishCDNParam {
  wavo::ThirdPartyCdnConfig convertToCppParams() const {
    return {.app_id = appId, .biz_id = bizId, .url = url, .stream_id = streamId};
  }

  int32_t appId = 0;
  int32_t bizId = 0;
  std::string url;
  std::string streamId;
};

struct WavoMixUser {
  wavo::MixedUserConfig convertToCppParams() const;

  std::string userId;
  std::string roomID;
  mistra::video::Rect rect;
  uint32_t zOrder = 1;
  int streamType = 0;
  bool pureAudio = false;
  unsigned inputType = 0;  // 0 goes by `pureAudio`; 1 both, 2 picture only, 3 sound only.
  uint32_t renderMode = 0;
  std::string image;
};

struct WavoTranscodingConfig {
  wavo::MixedTranscodingConfig convertToCppParams() const;
  // The size of a mix that follows a screen of that size.
  static std::pair<int, int> calcScreenResolutionWidth(int width, int height);
  // The same for the primary display.
  static std::pair<int, int> getScreenResolution();

  int mode = 0;  // 2 sound only, 3 preset layout, 4 screen sharing; anything else is manual.
  uint32_t appId = 0;
  uint32_t bizId = 0;
  uint32_t videoWidth = 0;  // Without both, screen sharing takes the screen's size.
  uint32_t videoHeight = 0;
  uint32_t videoBitrate = 0;
  uint32_t videoFramerate = 15;
  uint32_t videoGOP = 2;
  uint32_t backgroundColor = 0;
  std::string backgroundImage;
  uint32_t audioSampleRate = 48000;
  uint32_t audioBitrate = 64;
  uint32_t audioChannels = 1;
  uint32_t audioCodec = 0;
  std::vector<WavoMixUser> mixUsers;
  std::string streamId;
};

struct WavoPublishCdnUrl {
  wavo::PublishCdnUrl convertToCppParams() const { return {rtmpUrl, isInternalLine}; }

  std::string rtmpUrl;
  bool isInternalLine = true;  // On the service's own CDN.
};

struct WavoPublishTarget {
  wavo::PublishTarget convertToCppParams() const;

  unsigned mode = 0;  // To a CDN: 1 the big stream, 2 the sub stream, 3 a mix; 4 a mix into a room.
  std::vector<WavoPublishCdnUrl> cdnUrlList;
  WavoUser mixStreamIdentity;
};

struct WavoVideoLayout {
  wavo::VideoLayout convertToCppParams() const;

  mistra::video::Rect rect;
  uint32_t zOrder = 0;
  int fillMode = 0;
  uint32_t backgroundColor = 0;
  std::string placeHolderImage;
  WavoUser fixedVideoUser;
  int fixedVideoStreamType = 0;
};

struct WavoWatermark {
  wavo::WaterMark convertToCppParams() const;

  std::string watermarkUrl;
  mistra::video::Rect rect;
  uint32_t zOrder = 0;
};

struct WavoStreamEncoderParam {
  std::shared_ptr<wavo::StreamEncoderParam> convertToCppParams() const;

  uint32_t videoEncodedWidth = 0;
  uint32_t videoEncodedHeight = 0;
  uint32_t videoEncodedFPS = 0;
  uint32_t videoEncodedGOP = 0;
  uint32_t videoEncodedKbps = 0;
  uint32_t audioEncodedSampleRate = 0;
  uint32_t audioEncodedChannelNum = 0;
  uint32_t audioEncodedKbps = 0;
  uint32_t audioEncodedCodecType = 0;
};

struct WavoStreamMixingConfig {
  std::shared_ptr<wavo::StreamMixingConfig> convertToCppParams() const;

  uint32_t backgroundColor = 0;
  std::string backgroundImage;
  std::vector<WavoVideoLayout> videoLayoutList;
  std::vector<WavoUser> audioMixUserList;
  std::vector<WavoWatermark> watermarkList;
};
