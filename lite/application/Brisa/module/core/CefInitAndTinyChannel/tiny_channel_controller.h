#pragma once

#include <QTimer>
#include <set>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/merged_lessons.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_messages.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// Keeps the hidden page, and carries commands and pushes over its WebSocket. Main thread.
class CInitTinyChannelCoreController : public CCoreControllerBase, public IInitTinyChannelCoreController {
 public:
  ~CInitTinyChannelCoreController() override;

  // tiny_page.cpp
  void OnInitController() override;
  void InitTinyWebview() override;
  QString GetTinyDeviceGuid() override { return QString::fromStdString(m_tinyDeviceGuid); }
  bool UploadLog() override;

  // tiny_connection.cpp
  bool TinyOk() override { return m_bTinyOk; }
  void CloseTinyChannel() override;
  void NeedChangeTinyIp(bool change, QString address) override;
  static bool JudgeUinCanUseTiny(const QString& uin);

  // tiny_requests.cpp
  void SendCsRequestByTiny(QPointer<CCoreControllerBase> owner, const std::string& cmd, std::string& body, int bodyLen,
                           Zuz::Net::CSReplyCallBack callback, bool unused, bool noDumpRsp, int retryCount) override;
  void SendCsRequestByTinyWithTraceidCallback(QPointer<CCoreControllerBase> owner, const std::string& cmd,
                                              std::string& body, int bodyLen, Zuz::Net::CSReplyTraceidCallBack callback,
                                              bool unused, bool noDumpRsp, int retryCount) override;
  void OnSendCsRequestRsp(int seq, const QString& requestAfterPackage, const QString& rsp);

  // tiny_pushes.cpp
  void NotifyClassRoomInfo(bool entered, unsigned termId) override;
  void OnRecivedPush(const QString& json);

  // tiny_web_clients.cpp
  void RegisteClientWebTinyImportantEventHandle(CCoreControllerBase* pController,
                                                ImportantEventHandle callBack) override;
  void RegisteClientWebTinyPushArrivedHandle(CCoreControllerBase* pController, PushArrivedHandle callBack) override;
  void RegisteClientWebTinyCsRequstRspHandle(CCoreControllerBase* pController, CsRequstRspHandle callBack) override;
  QString WebCallNativeToSendTinyCsRequest(const std::string& request, int seq) override;

 private:
  using Sample = Zuz::Report::Quality::Sample;

  // A function that the page registers after each load.
  struct TinyJsFuncInfo {
    explicit operator bool() const { return contextId != -1; }

    const char* const funcName;
    int contextId = -1;
  };

  // One of the client's own requests.
  struct CTinyCallbackWarp {
    QPointer<CCoreControllerBase> m_owner;
    Zuz::Net::CSReplyTraceidCallBack m_callback;
    std::string m_cmd;
    std::string m_body;
    bool m_bNoDumpRsp = false;
    int m_retryLeft = 0;
    quint64 m_sendTick = 0;
  };

  // What one hosted page listens to.
  struct ClientReciveTinyMsgHandler {
    QPointer<CCoreControllerBase> m_owner;
    ImportantEventHandle m_importantEventHandler;
    PushArrivedHandle m_pushArrivedHandler;
    CsRequstRspHandle m_reqRspHandler;
  };

  // tiny_page.cpp
  void SetUpDeviceGuid();
  void WatchPage();
  void OnWebLoadStart();
  void OnNavigateComplete(bool loaded, int code);
  void OnLoadTimeOutOrLoadFailed();
  void AskWhetherToKeepLoading();
  void OnJSRegistFuncLetNativeCall(int contextId, const QString& name);
  void OnTinyHeartBeat();
  void CheckHeartBeat();
  void CallJsFuncWithSingleStringParam(const TinyJsFuncInfo& function, const Json::Value& param, bool logParam);
  void CallTinySdkApi(const char* function, const std::optional<Json::Value>& param);
  int SendSequenced(const Json::Value& envelope);
  void FireTinyEvent(int type, const QString& text = {});
  // Adds what all of the channel's samples share.
  static void AddSample(Sample sample);

  // tiny_connection.cpp
  void SetCookiesAfterLoginComplete();
  void CallTinySdkTinyConnect();
  void OnTinyImportantEvent(int type, const QString& text);
  bool HasGivenWayToMessaging() const;
  void OnDisconnected();
  void OnConnectError();
  void HandlerTinyConnectFailed();
  void FireTinyConnectFailedAfterRetryEvent(const QString& text = {});
  void SendTinyLoginRequest();
  void OnSendTinyLoingRsp(const std::string& rsp);
  void OnTinyLoginFailed(int code);
  void HandleFatalError(int errCode);
  void OnKickOff();

  // tiny_requests.cpp
  void RealSendReqByTiny(CTinyCallbackWarp request);
  void CallbackBusiness(const CTinyCallbackWarp& request, const Zuz::Tiny::Reply& reply);
  void CallbackAllCsRequestForTinyEvent(int code, const std::string& text);
  void SweepRequests();

  // tiny_pushes.cpp
  void OnMergedLessonsInfoUpdate(const IMergedLessonsInfoCoreControllerForD12Teacher::Evt_OnMergedLessonsInfoUpdate& e);
  void EnableReliableAndRoomFilterSub();

  // tiny_web_clients.cpp
  ClientReciveTinyMsgHandler& HandlersOf(CCoreControllerBase* owner);
  template <class Handler, class... Arguments>
  void TellWebClients(Handler ClientReciveTinyMsgHandler::*kind, const Arguments&... arguments);
  void TellClientWebTinyEvent(int type, const QString& text);
  void TellWebPushArrived(const std::string& push);
  void TellWebReqRsp(int seq, const std::string& request, const std::string& rsp);

  QPointer<CZuzCefWidget> m_ptrTinyWebKit;
  QTimer m_loadTimeoutTimer;
  int m_loadFailedCount = 0;
  TinyJsFuncInfo m_sendCsRequestForNative{"SendCsRequestForNative"};
  TinyJsFuncInfo m_sendCsRequestForWeb{"SendCsRequestForWeb"};
  TinyJsFuncInfo m_callTinySdkApi{"callTinySdkApi"};
  TinyJsFuncInfo m_tinyConnect{"tinyConnect"};
  bool m_bTinyConnectNotRegistered = false;
  quint64 m_lastTinyHeartBeatTime = 0;  // A tick count; 0 for none since the page loaded.

  std::string m_tinyDeviceGuid;
  Json::Value m_tinyConnectParam;  // Null until the login keys are known.
  bool m_bTinyOk = false;
  QString m_strCustomTinyIp;
  int m_tinyReconnectCount = 0;
  int m_tinyLoginSeq = 0;
  int m_tinyLoginCount = 0;

  std::map<int, CTinyCallbackWarp> m_mapTinyCallbacks;
  unsigned m_sweepsWithRequests = 0;
  // What has been reported once already.
  std::set<std::tuple<std::string, Zuz::Net::CsErrorType, int>> m_reportedErrors;
  std::set<std::string> m_setNoBizBuffPushCmds;

  quint64 m_termid = 0;  // Of the open class.
  std::vector<quint64> m_vecTermIds;

  std::vector<ClientReciveTinyMsgHandler> m_vecClientHandlers;
  std::set<int> m_setWebTinySeqs;
};
