#pragma once

#include <QString>
#include <functional>
#include <string>

#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;

// The completion of one command. Whoever implements it is a QObject too, and gets none once it is gone.
class IProtoCallBack {
 public:
  virtual ~IProtoCallBack() = default;

  // Main thread.
  virtual void OnSuccess(const char* data, int len) = 0;
  // Any thread.
  virtual void OnError(int code, const QString& text) = 0;

  // Told of the same completion. The messaging controller sets it before each send.
  IProtoCallBack* m_pStatisticsCallBack = nullptr;
};

using SCPushHandler =
    std::function<void(std::string body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& ext)>;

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

  virtual bool IsLogIn() = 0;
  // Completes the callback once, and does not own it.
  virtual void SendProto(const std::string& name, const std::string& frame, IProtoCallBack* callback) = 0;
  // The handler runs on the main thread for as long as the owner lives.
  virtual void RegisterServerPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) = 0;

 protected:
  ~IJorumCoreController() = default;
};
