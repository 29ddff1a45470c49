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
