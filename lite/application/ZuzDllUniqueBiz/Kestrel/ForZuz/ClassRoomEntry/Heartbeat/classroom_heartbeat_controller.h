#pragma once

#include <map>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_heartbeat.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"

namespace zuz_classroom_heartbeat {
class RoomState;
}

// The live heartbeat with its authorisation token, or the older heartbeat, as the server's configuration chooses.
// Main thread; both timers keep the time of platform::task.
class CClassRoomHeartbeatCoreController : public CCoreClassControllerBase, public IClassRoomHeartbeatCoreController {
 public:
  const STokenInfo& GetLiveAuthToken() override { return tokenInfo; }
  const SClassInfo& GetClassInfo() override { return classInfo; }
  const SUserListInfo& GetUserListInfo() override { return userListInfo; }
  void SendZuzClassRoomHeartBeat(EUserOpt opt, const Callback& callback, bool isUserCall) override;
  void SetLiveAuthToken(const std::string& token, quint64 ttl) override;

  bool IsTokenValid() const;
  void SaveToken(const STokenInfo& token);
  void RequestLiveAuthToken();
  void Retry_RequestLiveAuthToken(EUserOpt opt, const Callback& callback);
  void OnEnterClassRoomLiveAuthTokenProtoRsp(EUserOpt opt, const Callback& callback, int code, const std::string& cmd,
                                             const std::string& body);
  void OnClassRoomLiveAuthTokenProtoRsp(int code, const std::string& cmd, const std::string& body);
  void OnClassRoomHeartBeatProtoRsp(EUserOpt opt, const Callback& callback, int code, const std::string& cmd,
                                    const std::string& body);
  void Old_OnClassRoomHeartBeatProtoRsp(const Callback& callback, int code, const std::string& cmd,
                                        const std::string& body);

 private:
  void SendLiveHeartbeat(EUserOpt opt, const Callback& callback);
  void SendOlderHeartbeat(const Callback& callback);
  void ClearToken();
  // False unless all three keys of this term read.
  bool ReadStoredToken();
  void RemoveStoredToken();
  void StartTokenRefresh();
  void ArmHeartbeat(std::chrono::milliseconds delay, const Callback& callback);
  void MergeRoomState(const zuz_classroom_heartbeat::RoomState& state);
  void AddQualitySample(const std::string& subCmd, int code) const;

  STokenInfo tokenInfo;
  int tokenRequested = 0;
  unsigned tokenTermId = 0;
  Zuz::MainRunnerTimer tokenTimer;
  Zuz::MainRunnerTimer heartbeatTimer;
  int heartbeatInterval = 0;  // Seconds.
  SClassInfo classInfo;
  SUserListInfo userListInfo;
  std::map<int, int> errorCodeCounts;
};
