#pragma once

#include <QPair>
#include <QString>
#include <array>
#include <cstdint>

struct ZuzCreateRoomExtInfo {
  int isNewCloudType = 0;
  unsigned sdkAppId = 0;
  uint64_t selfTinyId = 0;
  QString logDir;  // For the SDK's log files.
};

// Device lists hold (id, name).
struct StringPairVector {
  static constexpr int kCapacity = 100;

  // False once it is full.
  bool Append(const QString& first, const QString& second) {
    if (count >= kCapacity) return false;
    items[count++] = {first, second};
    return true;
  }
  const QPair<QString, QString>* begin() const { return items.data(); }
  const QPair<QString, QString>* end() const { return items.data() + count; }

  std::array<QPair<QString, QString>, kCapacity> items;
  int count = 0;
};

// The second text of each entry is a user id.
using EndpointUpdateList = StringPairVector;

struct ZuzDetectedDeviceInfo {
  enum Kind : int { Speaker = 0, Microphone = 1, Camera = 2 };

  int deviceKind = Speaker;
  QString deviceName;  // Empty when the device is no longer listed.
  QString deviceId;
  bool isCurrentDevice = false;
  bool isAdded = false;
};

struct ZuzRoomStatParam {
  struct Stream {
    uint64_t userId = 0;      // 0 for a local stream.
    unsigned streamType = 0;  // 0 big, 1 small, 2 sub.
    unsigned frameRate = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned videoBitrate = 0;  // kbps, as is the audio's.
    unsigned audioChannels = 0;
    unsigned audioSampleRate = 0;
    unsigned audioBitrate = 0;
    unsigned jitterBufferDelay = 0;
    unsigned audioTotalBlockTime = 0;
    unsigned audioBlockRate = 0;
    unsigned finalLoss = 0;
  };

  // Processor use and losses are in hundredths of a percent. The SDK counts no packets and names no server address
  // here, so those fields stay 0.
  uint16_t appCpu = 0;
  uint16_t systemCpu = 0;
  uint32_t sentBytes = 0;  // In a copy handed out: since the previous copy. So is `receivedBytes`.
  uint16_t upLoss = 0;
  uint16_t udtSentPackets = 0;
  uint32_t sentPackets = 0;
  uint32_t receivedBytes = 0;
  uint16_t udtReceivedPackets = 0;
  uint16_t downLoss = 0;
  uint32_t receivedPackets = 0;
  uint32_t serverIp = 0;
  uint32_t rtt = 0;  // Milliseconds.
  uint32_t remoteCount = 0;
  std::array<Stream, 30> remote;
  uint32_t localCount = 0;
  std::array<Stream, 4> local;  // By stream type.
};

// What a server's quality control prescribes for one picture.
struct tagViewStruct {
  unsigned codecType = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned inUse = 0;  // The record counts only if this and the width are set.
  unsigned gopType = 0;
  unsigned minQP = 0;
  unsigned maxQP = 0;
};

struct tagVideoControl {
  virtual ~tagVideoControl() = default;
  tagViewStruct* bigView = nullptr;
};

struct tagAudioControl {};
