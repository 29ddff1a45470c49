#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <mutex>
#include <optional>

#include "lite/application/Brisa/ZuzWidgets/last_paint_result.h"
#include "lite/application/Brisa/ZuzWidgets/web/web_widget_base.h"
#include "lite/framework/edubase/base/function.h"

// A page of the embedded browser, painted by this widget (the default) or shown in a child widget. Main thread.
class CZuzCefWidget : public CZuzWebWidgetBase, public IZuzSupportGetLastPaintResult {
  Q_OBJECT

 public:
  explicit CZuzCefWidget(QWidget* parent = nullptr);
  ~CZuzCefWidget() override;

  // Both count only before the first load.
  int SetRUZWindowMode(RuzWindowModeType mode, bool transparent);
  bool WebKitBackgroundClr(unsigned argb);
  RuzWindowModeType GetRUZWindowMode() const { return m_cefWebWndMode; }

  // While the container has no view to give, this keeps asking in later turns; loads wait for it.
  void InitWebView();
  void UnInitWebView();
  void disposeBrowser();
  bool IsCefBrowserCreated() const { return InputHost(); }
  QWidget* GetHWnd() const;

  // Loads in quick succession are spaced out, and only the newest of those that wait is made.
  int LoadWithPostData(QString url, QString postData, Headers headers) override;
  int Reload();
  int ReloadIgnoreCache() override;
  // Stops nothing, but lets the next load start at once. Always -1.
  int StopLoad();
  void SetZoomLevel(double level);

  int CallJavaScript(const QString& funcName, const QVector<QString>& params);
  // Returns the sequence number, or -1.
  virtual int CallJavaScriptFuncByContextidAndWithCallSeq(int contextId, std::string funcName, const std::string& data,
                                                          bool logFlag);
  virtual void CallJavaScriptFuncByContextid(int contextId, std::string funcName, std::string data, bool logFlag);
  int RunJavaScriptCode(QString code);
  void SetJSCallbackIgnorePrintLog(QString name) { unloggedCalls_.insert(std::move(name)); }

  // Not 0 when the container is not loaded. The callback must live as long as the widget, or until it is called.
  int SetCookie(QString url, QString name, QString value, QString domain, QString path);
  int DelCookie(const QString& name);
  int GetCookie(QString url, std::set<QString> names, IZuzWebCookieCallback* callback, bool = false);

  // Off screen only.
  const QPixmap* GetLastPaintResult() override;
  // Any thread. ARGB words in rows without padding.
  void AssignLastPaintResultToBuffer(std::string& out, QSize& size);
  bool IsLastPaintPixelAllTheSameValue();
  // Calls back with false when a frame of that size has come, or with true at the time-out.
  bool SetNextLayoutAndDrawFinishCallback(QSize size, CZuzFunction<void(bool)> callback, unsigned timeoutMs);
  void SetBorderRadius(unsigned radius) { m_uBorderRadius = radius; }
  void EnableWebAudioOutputToBuffer(IZuzCefWebView::AudioOutput output);
  void layoutBrowser();

  void OnLoadStart(bool isMainFrame, std::string url) override;
  void OnLoadProgress(int percent) override;
  void OnLoadComplete(bool isMainFrame, int statusCode, QString url) override;
  void OnJavaScriptCallNative(std::string funcName, std::string params, Reply reply) override;
  void OnJavaScriptRegisterFuncLetNativeCall(int contextId, std::string funcName) override;
  void OnJavaScriptRecivedCsPush(std::string json) override;
  void OnTinySendCsRequestRsp(int seq, std::string request, std::string response) override;
  void OnTinyImportantEvent(int event, std::string extInfo) override;
  void OnTinyHeartBeat() override { emit Signal_OnTinyHeartBeat(); }
  void OnCefWebViewCreated() override;
  void OnOsrWinPaint(std::vector<ZuzCefRect>& dirtyRects, const void* pixels, int width, int height) override;
  void OnOsrCursorChange(unsigned cursorType) override;
  void OnWebImeCompositionChange(int x, int y, int) override;
  ZuzCefRect GetWebRectInParent() override { return {x(), y(), width(), height() - 1}; }
  void setRenderPixmapByNative(QPixmap) override {}
  void prepareForWboard(bool) override {}

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void Signal_OnRecivedCsRequestRsp(int seq, QString qstrRequest, QString qstrRsp);
  void Signal_OnJSRegistFuncLetNativeCall(int contextid, QString strFuncName);
  void Signal_OnJavaScriptRecivedCsPush(QString pushJsonString);
  void Signal_OnTinyImportantEvent(int nEvent, QString strExtInfo);
  void Signal_OnTinyHeartBeat();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Tab moves through the page's fields.
  bool focusNextPrevChild(bool next) override { return !IsOffScreen() && QWidget::focusNextPrevChild(next); }

 private:
  using BrowserHost = platform::browser::BrowserHost;

  struct Load {
    QString url;
    QString postData;
    Headers headers;
  };

  struct CefOSDrawParam {
    std::string strImageBuffer;
    QImage image;  // Over the buffer.
  };

  struct LayoutWait {
    CZuzFunction<void(bool)> callback;
    QSize size;
    unsigned request = 0;
  };

  bool IsOffScreen() const { return m_cefWebWndMode == WMT_OSRMODE; }
  BrowserHost* InputHost() const { return m_pZuzCefWebView ? m_pZuzCefWebView->GetRawPtr_CefBrowserHost() : nullptr; }

  void TryCreateView(int attempt);
  void AskWhetherToRetry();
  void AdoptView();
  void GiveUpCreating();
  void RunWaitingLoad();
  void ReportMainLoadEndOnce(int code, const QString& url);

  void UpdateLoadingIndicator() override;
  void SetLoadingText(const QString& text) override { loadingText_ = text; }
  void SetPageShown(bool shown);
  bool ShowsTeacherFacePage() const;
  void CheckLayoutWait(QSize painted);
  void PaintPage();
  void PaintLoadingText();

  void SendInput(std::function<void(BrowserHost&)> send);
  void SendClick(const QMouseEvent& event, bool up);
  void SendPointerPosition(bool leave);

  QPointer<IZuzCefWebView> m_pZuzCefWebView;
  RuzWindowModeType m_cefWebWndMode = WMT_OSRMODE;
  bool creating_ = false;
  bool closed_ = false;
  IZuzCefWebView::AudioOutput audioOutput_;

  std::optional<Load> waitingLoad_;
  QElapsedTimer sinceLastLoad_;
  bool mainLoadEndReported_ = false;
  QString loadingText_;

  unsigned background_ = 0xFFFFFFFF;
  bool transparent_ = false;
  unsigned m_uBorderRadius = 0;
  std::recursive_mutex paintLock_;
  CefOSDrawParam m_OsrDrawParam;
  QPixmap lastPaintPicture_;
  QRect laidOut_;
  LayoutWait m_NextLayoutAndDrawFinishCallback;

  QPoint inputMethodPoint_;
  QPoint pressPoint_;
};
