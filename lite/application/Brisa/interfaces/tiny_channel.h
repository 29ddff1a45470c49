#pragma once

#include <QPointer>
#include <QString>

#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/framework/edubase/context/event.h"

// The websocket channel inside a hidden page, which only the tutoring editions use.
class IInitTinyChannelCoreController {
 public:
  // The page reports these by number.
  enum TinyEventType : int {
    TinyEvent_WebLoadStart = 0,
    TinyEvent_WebLoadOk = 1,
    TinyEvent_WebLoadFailed = 2,
    TinyEvent_Connected = 3,
    TinyEvent_ConnectError = 4,
    TinyEvent_Disconnected = 5,
    TinyEvent_ConnectFailedAfterRetry = 6,
  };

  struct Evt_TinyEvent : ZuzEvent<"TinyEvent"> {
    int eventType = TinyEvent_WebLoadStart;
    QString extInfo;
  };
  // The account has logged in elsewhere.
  struct Evt_TinyTickedOff : ZuzEvent<"TinyTickedOff"> {};

  // Whether the channel has logged in and can carry commands.
  virtual bool TinyOk() = 0;
  virtual void NotifyClassRoomInfo(bool entered, unsigned termId) = 0;
  virtual QString GetTinyDeviceGuid() = 0;
  // Starts the hidden page, once cookies can be set.
  virtual void InitTinyWebview() = 0;
  virtual void CloseTinyChannel() = 0;
  // Names the address with which the client is to restart should connecting fail.
  virtual void NeedChangeTinyIp(bool change, QString address) = 0;
  // Asks the page to upload its log. False when the channel is down.
  virtual bool UploadLog() = 0;
  virtual void SendCsRequestByTiny(QPointer<CCoreControllerBase> owner, const std::string& cmd, std::string& body,
                                   int bodyLen, Zuz::Net::CSReplyCallBack callback, bool unused, bool noDumpRsp,
                                   int retryCount) = 0;
  virtual void SendCsRequestByTinyWithTraceidCallback(QPointer<CCoreControllerBase> owner, const std::string& cmd,
                                                      std::string& body, int bodyLen,
                                                      Zuz::Net::CSReplyTraceidCallBack callback, bool unused,
                                                      bool noDumpRsp, int retryCount) = 0;

  // The relay for pages, which use the channel with request numbers of their own. Handlers last as long as their owner.
  static constexpr int kLastPageSeq = 200000000;
  using ImportantEventHandle = std::function<void(TinyEventType, const QString& extInfo)>;
  using PushArrivedHandle = std::function<void(const std::string& push)>;
  using CsRequstRspHandle = std::function<void(int seq, const std::string& request, const std::string& response)>;
  virtual void RegisteClientWebTinyImportantEventHandle(CCoreControllerBase* owner, ImportantEventHandle handle) = 0;
  virtual void RegisteClientWebTinyPushArrivedHandle(CCoreControllerBase* owner, PushArrivedHandle handle) = 0;
  virtual void RegisteClientWebTinyCsRequstRspHandle(CCoreControllerBase* owner, CsRequstRspHandle handle) = 0;
  // Returns the reason for a refusal, or nothing when the request has gone out.
  virtual QString WebCallNativeToSendTinyCsRequest(const std::string& request, int seq) = 0;

 protected:
  ~IInitTinyChannelCoreController() = default;
};

// Keeps the list of the channel's addresses. It acts on its own.
class ITinyDnsParseCoreController {
 protected:
  ~ITinyDnsParseCoreController() = default;
};
