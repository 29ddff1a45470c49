#pragma once

#include <QString>
#include <functional>
#include <string>

#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/application/pellixwrapper/proto_callback.h"
#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;

namespace codec {
class ExtInfo;
}

using SCPushHandler =
    std::function<void(std::string body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& ext)>;

// The type of an extension whose data numbers a reliable push.
inline constexpr uint32_t kReliablePushExtensionType = 101;

// Sees a push before its handlers, which get it only if `goOn` is set.
using PushPreHandler = std::function<void(const std::string& body, const codec::ExtInfo& ext, const std::string& cmd,
                                          bool& goOn, int64_t seq, ZuzProtoParse::PushExtInfo& info)>;

// The messaging controller: the channel that carries commands and pushes.
class IJorumCoreController {
 public:
  struct Evt_LogIn : ZuzEvent<"LogIn"> {
    int nResult = 0;
    QString strTinyIdOrErr;
  };
  struct Evt_LogOut : ZuzEvent<"LogOut"> {
    int nResult = 0;
    QString message;
  };
  struct Evt_ForceOffline : ZuzEvent<"ForceOffline"> {
    bool wasConnected = false;
  };
  struct Evt_ConnectStateChange : ZuzEvent<"ConnectStateChange"> {
    int connected = 0;
  };
  // At most once in ten seconds.
  struct Evt_PushArrival : ZuzEvent<"PushArrival"> {};
  // A reliable push must be acknowledged.
  struct Evt_PushAck : ZuzEvent<"PushAck"> {
    uint64_t storeSeq = 0;
  };
  // Fired on a controller whose command has finally timed out.
  struct Evt_SendProtoError : ZuzEvent<"SendProtoError"> {
    int code = 0;
  };

  struct StateNumInTwoMinutes {
    uint64_t tick = 0;
    int successCount = 0;
    int errorCount = 0;
  };

  // The results come as events.
  virtual void LogIn(const std::string& identifier, const std::string& signature, bool forD12, bool testEnvironment,
                     bool clientFakeTestEnvironment) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLogIn() = 0;
  // The user's id in the messaging service; 0 unless logged in.
  virtual int64_t GetPARLORealTinyid() = 0;
  virtual bool IsInPARLOTestEvn() = 0;
  virtual bool IsInClientFakeTestEvn() = 0;

  // Completes the callback once. One that is still waiting when the controller ends is deleted unanswered.
  virtual void SendProto(const std::string& name, const std::string& frame, IProtoCallBack* callback) = 0;
  // The handler runs on the main thread for as long as the owner lives.
  virtual void RegisterServerPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) = 0;
  // There is one; a later one replaces it.
  virtual void SetPushPreHandle(CCoreControllerBase* owner, PushPreHandler handler) = 0;
  // Straight to the handlers. `cmd` starts with "0x210_".
  virtual void DispathPush(const std::string& cmd, const std::string& body, uint64_t seq,
                           const ZuzProtoParse::PushExtInfo& info) = 0;
  virtual void DispathPushFromTiny(const std::string& frame) = 0;

  // Of commands, and of connection attempts.
  virtual StateNumInTwoMinutes GetProtoSuccessStateNumInTwoMinutes() = 0;
  virtual StateNumInTwoMinutes GetPARLOSuccessStateNumInTwoMinutes() = 0;
  // For developers. The rates are fractions; zeros switch it off.
  virtual void SetWeekNetWorkSimulate(float lossRate, int delayMs, float pushLossRate) = 0;

 protected:
  ~IJorumCoreController() = default;
};
