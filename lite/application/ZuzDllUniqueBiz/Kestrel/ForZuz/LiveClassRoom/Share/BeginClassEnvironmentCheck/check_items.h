#pragma once

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_item.h"

namespace Zuz::Net {
struct NetErrorInfo;
}

// The six checks of the environment check window, in the order in which it starts them.
namespace CheckBrain {

// Samples the processors six times, 2 s and then every 0.5 s after the start, and judges the last sample together
// with the free memory.
class CCpuAndMemoryCheck final : public CheckItemInterface {
 public:
  static constexpr int kMostCpuPercent = 30;
  static constexpr uint64_t kLeastAvailableBytes = 1200ull << 20;

  void OnStart() override;
  void OnPost() override;

 private:
  int sampleCount = 0;
};

// Where this machine meets the internet, as an outside location service sees it.
class CWlanIPCheck final : public CheckItemInterface {
 public:
  void OnStart() override;

 private:
  void OnCGIFetched(const Zuz::Net::NetErrorInfo& error, const QString& reply);
};

// The audio and video server of the room and where it stands. It waits for the room's statistics to name the server,
// and gives up after ten looks a second apart.
class CAVServerIP final : public CheckItemInterface {
 public:
  static constexpr int kMostLooks = 10;

  void OnStart() override;
  void OnPost() override;

 private:
  void OnCGIFetched(const Zuz::Net::NetErrorInfo& error, const QString& reply);

  QString serverIp;
  int looks = 0;
};

// A microphone is needed; cameras are only described.
class CMicAndCameraCheck final : public CheckItemInterface {
 public:
  void OnStart() override;
  void OnPost() override;
};

// The primary screen's height in device-independent pixels.
class CScreenCheck final : public CheckItemInterface {
 public:
  void OnStart() override;
};

class CWifiCheck final : public CheckItemInterface {
 public:
  void OnStart() override;
};

}  // namespace CheckBrain
