#pragma once

#include <array>
#include <optional>
#include <vector>

#include "rtc/wavo/records/enums.h"

// One sample of the room, for the completion report. That report folds most slots alike, so they lie in arrays.
namespace wavo {

template <size_t kCount>
struct StatSlots {
  std::optional<uint32_t>& operator[](size_t slot) { return slots[slot]; }
  const std::optional<uint32_t>& operator[](size_t slot) const { return slots[slot]; }

  std::array<std::optional<uint32_t>, kCount> slots;
};

struct RoomUserInfo {
  std::optional<std::string> user_id;
  std::optional<uint64_t> tiny_id;
  std::optional<WavoRole> role;
};

struct RoomBasicInfo : StatSlots<11> {
  enum Slot {
    kAppCpu,
    kSystemCpu,
    kRtt,
    kAppMemory,  // KiB.
    kLoss,
    kMaxCoderCost,
    kCaptureThreadHealthy,
    kPlayoutThreadHealthy,
    kNetworkType,
    kMaxAudioJitter,
    kGatewayRtt,
  };
};

struct RoomLocalStats : StatSlots<25> {
  enum Slot {
    kAudioCaptureFigure = 2,
    kBigCaptureFrameRate,
    kBigBitrate,
    kBigEncoderCode,  // 2 software, 1 hardware.
    kBigResolution,   // The width in the upper 16 bits.
    kSubCaptureFrameRate,
    kSubBitrate,
    kSubEncoderCode,
    kSubResolution,
    kAudioReserved,
    kCaptureEnergy,
    kProcessedEnergy,
    kFirstAudioCounter,  // Those up to the next are 0.
    kCaptureDetectionCount = 21,
    kCaptureLongSilentCount,
    kCaptureOverloadCount,
    kCaptureSampleLostCount,
  };
};

struct RoomRemoteStats : StatSlots<33> {
  enum Slot {
    kFrameRate,
    kWidth,
    kHeight,
    kVideoBitrate,
    kVideoMeasuredTime,
    kAudioBufferRatio,
    kAudioBlockTime,
    kAudioCappedBlockTime,
    kAudioMeasuredTime,
    kVideoBufferDelay = 10,
    kAudioBufferDelay,
    kLossPercent,
    kStreamType,
    kDecoderCode,  // 2 software, 1 hardware.
    kAudioBlockCount,
    kAudioBitrate,
    kAudioReceiveBitrate = 20,
    kAudioFecRatio = 22,
    kVolumeLevel = 30,
    kAudioNetworkDelay,
    kVideoNetworkDelay,
  };

  std::optional<RoomUserInfo> user;  // With the local user's role.
};

struct RoomStats {
  std::optional<RoomUserInfo> user;
  std::optional<RoomBasicInfo> basic;
  std::optional<RoomLocalStats> local;
  std::vector<RoomRemoteStats> remote;
};

}  // namespace wavo
