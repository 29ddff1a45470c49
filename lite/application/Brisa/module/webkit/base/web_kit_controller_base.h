#pragma once

#include <QAbstractButton>
#include <QVariantMap>
#include <QVector>
#include <map>
#include <optional>
#include <set>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/interfaces/web_kit.h"
#include "lite/application/Brisa/module/webkit/base/js_handler.h"
#include "lite/application/Brisa/module/webkit/base/pool_work.h"

class QKeyEvent;
class QMenu;
namespace Json {
class Value;
}

// The base of every controller whose window shows a page. A derived controller calls PutUrl, adds page calls in
// OnWebJsCall (js_reply.h has the answers), and calls the base from the host-frame hooks that it overrides. Main
// thread.
class CUIZuzWebKitControllerBase : public CUIClassControllerBase, public IUIZuzWebKitControllerBase {
  Q_OBJECT

 public:
  // OnWebEvent's value is 1 for a failed navigation, and the error code for WebEvent_NavigateError.
  enum WebEvent : int {
    WebEvent_LoadStart = 0,
    WebEvent_NavigateComplete = 1,
    WebEvent_SubPageNavigateComplete = 2,
    WebEvent_NavigateError = 3,
  };

  struct tagZuzMenuItemInfo {
    int nId = 0;
    QString strText;
    bool bEnable = true;
    bool bSeperator = false;
    bool bCheckable = false;
    bool bChecked = false;
    std::vector<tagZuzMenuItemInfo> vecSubCmds;
  };

  explicit CUIZuzWebKitControllerBase(QWidget* host, QObject* parent = nullptr);
  ~CUIZuzWebKitControllerBase() override;

  using CUIClassControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostFrameDestory() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // A call that neither the common table nor the application host knows. The base answers "no interface".
  virtual bool OnWebJsCall(const QString& name, const QString& args, QString& answer);
  virtual void OnHostWndTitleUpdated(const QString& /*title*/) {}
  // The result of "ZuzGetClientData".
  virtual QString GetClientData() { return {}; }
  virtual void OnWebEvent(WebEvent /*event*/, int /*value*/) {}

  // Makes the view, unless it exists. The flags count only then; the second makes an off-screen page transparent.
  void InitIntrenal(bool bOffscreenMode = false, bool bWindowModeFlag = false);
  // A load that has not succeeded is tried again every 20 seconds, unless `bNoAutoRefreshOnTimeout`.
  void PutUrl(const QString& url, bool bSkipReloadOnSKeyFetch = false, bool bPutUrlOption = false,
              bool bNoAutoRefreshOnTimeout = true, bool bOffscreenMode = false, bool bWindowModeFlag = false);
  // `header` holds "Name: value" lines, separated by "\r\n".
  void Post(const QString& url, const QString& data, const QString& header, bool bSkipReloadOnSKeyFetch = false);
  void DelayPost();
  void ReloadPage(bool bIgnoreCache = false);
  void SetReloadButton(QAbstractButton* pBtn);
  void DestroyWebKitCtrl();
  // The view shows no dialogs of the page, so this only reports.
  void OpenJSDialog(bool open);
  void InvalidDraw() {}
  void TrackStartTime() {}

  CZuzCefWidget* GetWebKitCtrl() const { return m_ptrWebKit; }
  void GetWebKitControlInternal(CZuzCefWidget** ppWebCtrl) const;
  QString GetCurrentPageUrl_NotOriginalUrl() const { return m_strCurrentUrl; }

  // Through the page's window.execGlobalCallback. Waits for the browser to exist.
  void CallWebJs(const QString& function, const QVector<QString>& args = {});
  void CallWebJs(const QString& function, int count, const QString* args);

  // Writes the login keys as cookies and then calls the page. With `currentKeyInvalid` it waits for fresh keys.
  void UpdateSKeyCookie();
  void UpdateSKeyCookie(const QString& urlForSkey, const QString& domainForSkey, const QString& urlForOthers,
                        const QString& domainForOthers, const QString& callback, bool currentKeyInvalid);
  void UpdateToLatestSKeyCookie(const QString& urlForSkey, const QString& domainForSkey, const QString& urlForOthers,
                                const QString& domainForOthers, const QString& callback);

  static QString returnNoInterface(const QString& name);

  // The page calls. Each takes the call's parameter and returns its answer.

  // calls/commands.cpp
  QString JsInvoke_SendCSRequest(const QString& param);
  QString JsInvoke_RegisterCSPush(const QString& strParam);
  QString JsInvoke_UnRegisterCSPush(const QString& param);
  QString JsInvoke_ZuzWebSendTinyCsRequst(const QString& param);

  // calls/classroom.cpp
  QString JsInvoke_GetVideoRoomId();
  QString JsInvoke_GetVideoRoomInfo(const QString& param);
  QString JsInvoke_RegisterSelfRoleNotify(const QString& param);
  QString JsInvoke_ZuzGetUserVideoInfo(const QString& param);
  QString JsInvoke_FakeLiveCgi(const QString& param);
  static QString GetSelfRoleInfoString(int roleId);

  // calls/account.cpp
  QString JsInvoke_UpdateSKeyCookie();
  QString JsInvoke_UpdateSKeyCookie(const QString& param);
  QString jsInvokeStartZoqTempChat(const QString& param);
  QString JsInvoke_ZuzNotifyUserNickNameChagen(const QString& param);
  QString JsInvoke_ZuzNotifyUserRealNameVerifyStateChange(const QString& param);
  QString JsInvoke_ZuzOnSwitchAccountEnd(const QString& param);
  QString JsInvoke_ZuzShowAgencySwitchModal(const QString& param);
  QString JsInvoke_ZuzShowOrHideCourseListWndMenuRedpoint(const QString& param);
  void Native_GetLoginStateUrlFor302(const QString& url, const QString& callback);

  // calls/client_info.cpp
  QString JsInvoke_IsClientInTestEvn();
  QString JsInvoke_GetClientData();
  QString JsInvoke_ZuzGetAppVersionNumber(const QString& param);
  QString JsInvoke_GetAllThemeColors(const QString& param);
  QString JsInvoke_ZuzShouldShowSentraTips(const QString& param);
  QString JsInvoke_ZuzGetVisitorId(const QString& param);
  QString JsInvoke_ZuzIpadHelperIpadPush(const QString& param);

  // calls/page_windows.cpp
  QString JsInvoke_ShowWebPage(const QString& param);
  // "left" and "top" come relative to the host window and leave as screen positions. False: no window could be made.
  bool JsInvoke_ShowWebPage(std::map<QString, QString>& mapPropString, std::map<QString, int>& mapPropInt,
                            std::map<QString, bool>& mapPropBool);
  QString JsInvoke_HideWebPage(const QString& param);
  QString JsInvoke_CallWebPageFunction(const QString& param);
  QString JsInvoke_OpenUrl(const QString& param);
  static void Native_GetWebWndName(const QString& id, QString& name);

  // calls/host_window.cpp
  QString jsInvokeSetFullScreen(const QString& param);
  QString JsInvoke_RegWindowCloseEvent(const QString& param, bool notifyOnly);
  QString JsInvoke_RegWindowKeyboardMsg(const QString& param);
  QString JsInvoke_ZuzZuzSetHostWindowTitle(const QString& param, bool unused);
  QString JsInvoke_ZuzChangeWindowProperty(const QString& param);
  QString JsInvoke_ZuzResizeWindow(const QString& param);

  // calls/message_box.cpp and calls/context_menu.cpp
  QString JsInvoke_ShowMessageBox(const QString& param);
  QString JsInvoke_ShowContextMenu(const QString& param);
  static int TransformMsgBoxRetToWeb(unsigned result);

  // calls/clipboard.cpp and calls/pictures.cpp
  QString JsInvoke_GetClipboardText(const QString& param);
  QString JsInvoke_GetClipBoardBitmap(const QString& param);
  QString JsInvoke_PreviewRemoteImage(const QString& param);
  QString JsInvoke_ZuzStartHttpUploadImageTask(const QString& param);
  QString JsInvoke_ZuzSaveImageToLocal(const QString& param);
  // Whether the picture may be uploaded; it may become a JPEG on the way. Any thread.
  static bool Native_ProcessImageBeforeUpload(QByteArray& image, const QString& format, QString& error);
  // Both stay empty unless the text is a picture's data URL. Any thread.
  static void GetImageBufferAndFomateFromBase64(const QString& dataUrl, QByteArray& bytes, QString& format);

 public slots:
  void RefreshButtonClicked();
  virtual void OnDecidePolicyForNavigationAction(const QString& /*url*/) {}

 protected:
  // For a derived controller whose view reports these. The details of an error are "main", "code" and "url".
  void OnCrash(const QVariantMap& details);
  void OnNavigateError(const QVariantMap& details);
  void OnWaitWebConfirmTimeOut() {}

  QPointer<CZuzCefWidget> m_ptrWebKit;
  bool m_bPutUrlOption = false;
  bool m_bNoAutoRefreshOnTimeout = true;
  QString m_strRequestedUrl;
  QString m_strCurrentUrl;

 private:
  // A function that the page has registered for the tiny channel's traffic.
  struct PageFunction {
    int contextId = -1;
    QString name;
  };

  struct CookieUpdate {
    QString urlForSkey;
    QString domainForSkey;
    QString urlForOthers;
    QString domainForOthers;
    QString callback;
  };

  enum class ChatKind { kNone, kText, kPicture };

  struct PageRequest {
    QString id;
    QString callback;
    ChatKind chat = ChatKind::kNone;
  };

  // web_kit_controller_base.cpp
  void ConnectView();
  void StartLoadTimeOut();
  void OnLoadStart(const QString& url);
  void OnLoadTimeOut();
  void OnNavigateComplete(bool loaded, int httpCode, const QString& url);
  void OnPageCall(const QString& name, const QString& param, QString& answer);
  void OnZuzCallWebPageFunction(Evt_ZuzCallWebPageFunction* event);

  // window_events.cpp
  void WatchRootWindow();
  void ForwardKeyPress(const QObject& watched, const QKeyEvent& event);
  void ForwardCloseRequest(QEvent& event);

  // login_cookies.cpp
  CookieUpdate DefaultCookieUpdate() const;
  void RunCookieUpdate(const CookieUpdate& update, bool currentKeyInvalid);
  QString WriteCookies(const CookieUpdate& update, const ILoginCoreController::LoginKeys& cookies);
  void WriteCookiesForRequest();
  bool SetsItsOwnLoginCookies() const;
  void OnWebSkeyFetched(const ILoginCoreController::Evt_OnWebSKeyFetched& event);

  // tiny_relay.cpp
  void HookTinyChannel();
  void OnJSRegistFuncLetNativeCall(int contextId, const QString& name);
  void OnTinyImportantEvent(IInitTinyChannelCoreController::TinyEventType type, const QString& extInfo);
  void OnPushArrived(const std::string& push);
  void OnTinyReqRsp(int seq, const std::string& request, const std::string& response);
  bool CanCall(const PageFunction& function) const { return function.contextId >= 0 && m_ptrWebKit; }
  void Call(const PageFunction& function, std::string payload, bool logPayload);

  void JsInvoke_RealRegisterCSPush(const std::vector<std::string>& commands, const QString& callback);
  void Native_OnCSResponse(const PageRequest& request, int code, const std::string& cmd, const std::string& body);
  static QVector<QString> Native_OnCSResponseInSub(const PageRequest& request, int code, const std::string& cmd,
                                                   const std::string& body, unsigned seq);
  void Native_OnSCPush(const QString& strCallback, const std::string& cmd, const std::string& push, uint64_t seq);
  void Native_NotifySCPush(const QString& callback, const QString& cmd, const QString& json, uint64_t seq,
                           quint64 arrivalTick);

  void CreatePageWindow(const std::map<QString, QString>& texts, const std::map<QString, bool>& flags);
  void Native_BeforeWebWndCreateCallBack(CCoreControllerBase* created, const QString& interfaceName, QString& name);
  void JsInvoke_PostShowMessageBox(const QString& title, const QString& message, const QString& type, QString callback,
                                   const QStringList& buttons, int notRecomdButton);
  static bool Native_ParseMenuInfo(const Json::Value& command, tagZuzMenuItemInfo& item);
  static void addActionOrSubmenuToMenu(const tagZuzMenuItemInfo& item, QMenu* menu);
  void Native_OnMenuItemClicked(QAction* action);

  ZuzWebKitBaseJsHandler m_jsHandler{this};

  QTimer* m_pLoadTimeoutTimer = nullptr;
  qint64 m_nLoadStartTime = 0;  // Since the epoch; 0 once the load has been reported.
  QString m_strPostData;
  QString m_strPostHeader;
  QPointer<QAbstractButton> m_ptrReloadButton;

  bool m_bReloadOnNextSKey = false;
  bool m_bSkipReloadOnSKeyFetch = true;
  std::optional<CookieUpdate> m_pendingCookieUpdate;

  // The request layer cannot forget a handler, so the second set says which of the first still reach the page.
  std::set<std::string> m_setRegisteredPushCmds;
  std::set<std::string> m_setWantedPushCmds;
  Zuz::WebKit::OrderedPoolWork m_conversions;

  QString m_strSelfRoleNotifyFunc;
  QString m_strKeyboardMsgFunc;
  QString m_strMenuCallback;
  QString m_strCreatingWebPageId;
  std::map<QString, bool> m_mapWindowCloseFunctions;  // True: only told; false: the page decides.

  PageFunction m_importantEventFunc;
  PageFunction m_tinyCsRspFunc;
  PageFunction m_tinyPushFunc;
};
