#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <map>
#include <set>

#include "lite/framework/Cobalt/web_view.h"

class QLabel;

class IZuzWebCookieCallback {
 public:
  // By name. The result is not used.
  virtual bool OnGetCookie(std::map<QString, QString> cookies) = 0;

 protected:
  ~IZuzWebCookieCallback() = default;
};

namespace Zuz {
// A line of a web module's log; levels below 3 are errors.
void TraceWebLog(const char* prefix, int level, const std::string& text);
}  // namespace Zuz

// What the two web widgets share: the load state with its signals and indicator, page calls, and the recovery from a
// renderer's end. Main thread.
class CZuzWebWidgetBase : public QWidget, public IZuzCefWebViewClient {
  Q_OBJECT

 public:
  enum RuzWindowModeType : int { WMT_NOTSET = 0, WMT_CHILLDMODE = 1, WMT_OSRMODE = 2 };
  using Headers = std::map<QString, QString>;

  // The int results are 0, or -1 when there is no view.
  int put_url(QString url) { return LoadWithPostData(std::move(url), {}, {}); }
  virtual int LoadWithPostData(QString url, QString postData, Headers headers) = 0;
  virtual int ReloadIgnoreCache() = 0;
  QString get_url() const { return url_; }
  QString get_url(QString& out) const { return out = url_; }
  bool IsLoading() const { return state_ == LoadState::kLoading; }
  void DisableWebLoadingUI();

  // Reports a fault and ends nothing.
  void KillAllRenderProcress();
  // Pages get every call without registering.
  int RegExternalFunc(QString*, int, bool) { return 0; }

  void OnLoadError(bool isMainFrame, int errorCode, QString errorText, QString failedUrl) override;
  bool OnPageRequestNewWindowLoadPage(QString url) override;
  bool OnWebViewTitleChange(QString) override { return true; }
  void OnCefWebViewRequestFullScreen(bool) override {}
  void OnCefWebViewClosed() override {}

 signals:
  // The receivers of these two write into the references, so they must be connected directly.
  void Signal_OnWebJSCall(const QString& strFun, const QString& strParamsFromJs, QString& retJson);
  void Signal_OnRequestNewWindowLoadPage(QString& url_you_can_modify, bool& handled);

  void Signal_OnLoadStart(QString url);
  // `isOK` is true for any HTTP status.
  void Signal_NavigateComplete(bool isOK, int httpCode, const QString& currentLoadedUrl);
  void Signal_SubPageNavigateComplete(bool isOK, int httpCode, const QString& currentLoadedUrl);
  void Signal_LoadError(int httpCode, QString errTips, QString currentLoadUrl);

 protected:
  enum class LoadState { kIdle, kLoading, kFailed, kFinished };

  struct Style {
    const char* logPrefix;
    const char* animation;
    const char* animationFormat;
    bool simplifiesAnswers;
    const char* badParameterReply;
  };

  CZuzWebWidgetBase(QWidget* parent, const Style& style);

  virtual void UpdateLoadingIndicator();
  // `text` is empty once a load has succeeded.
  virtual void SetLoadingText(const QString& /*text*/) {}

  // Runs in a later turn unless the widget is gone by then.
  void Post(std::function<void()> function, int delayMs = 0);
  void MainLoadStarted(const QString& url);
  void mainWebLoadEnd(int code, const QString& url);
  bool IsFailure(int code) const { return code <= 0 && lastError_ != 0; }
  void AnswerPageCall(const std::string& name, const std::string& params, const Reply& reply);

  // Hands `run` the script that calls the page's global callback. Without `run` it only traces, and gives -1.
  static int CallGlobalCallback(const QString& name, const QVector<QString>& params,
                                const std::function<void(const QString&)>& run);
  // The start of a text, with login keys masked.
  static QString ForLog(const QString& text, int length = -1);
  static QString ForLog(const std::string& text, int length = -1);

  QString url_;
  QString m_LoadPostData;
  Headers headers_;
  LoadState state_ = LoadState::kIdle;
  int lastError_ = 0;
  bool loadingUiDisabled_ = false;
  std::set<QString> unloggedCalls_;

 private:
  void StartRecovery(int code);
  void RemoveAnimation();

  const Style style_;
  QPointer<QLabel> animation_;
};
