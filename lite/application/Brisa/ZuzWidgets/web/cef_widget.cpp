// The view's life and its loads.

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// With tries counted from 0, a missing container is waited for 20 times 100 ms, about 2 s, before
// giving up. A container that gives no view gets 60 times 150 ms, about 9 s, before the user is
// asked.
constexpr int kAppRetries = 20;
constexpr int kAppRetryMs = 100;
constexpr int kViewRetries = 60;
constexpr int kViewRetryMs = 150;
constexpr int kViewAfterlifeMs = 20000;

// A different page asked for 200 ms after the last load is put off to 500 ms, is still under 700,
// and goes out at about 800 ms.
constexpr int kLoadSpacingMs = 700;
constexpr int kLoadDeferralMs = 300;
constexpr int kComplete = 100;

}  // namespace

CZuzCefWidget::CZuzCefWidget(QWidget* parent)
    : CZuzWebWidgetBase(parent, {.logPrefix = "【web】",
                                 .animation = ":/res/pic/Common/DefaultLoadingAnimate.png",
                                 .animationFormat = "apng",
                                 .simplifiesAnswers = false,
                                 .badParameterReply = R"({"retcode":1,"msg":"first parse json failed, )"
                                                      R"(origin param is invalid","result":""})"}) {}

CZuzCefWidget::~CZuzCefWidget() { UnInitWebView(); }

// Passing true also zeroes the background, which overrides an earlier WebKitBackgroundClr; false
// leaves the colour alone.
int CZuzCefWidget::SetRUZWindowMode(RuzWindowModeType mode, bool transparent) {
  ZUZ_REQUIRE(m_pZuzCefWebView == nullptr, -1);
  m_cefWebWndMode = mode;
  transparent_ = transparent;
  if (transparent) background_ = 0;
  return 0;
}

bool CZuzCefWidget::WebKitBackgroundClr(unsigned argb) {
  background_ = argb;
  return true;
}

void CZuzCefWidget::InitWebView() {
  // The flag is taken only when there is no view, and a second call during the retries does not
  // start a second chain.
  if (m_pZuzCefWebView || std::exchange(creating_, true)) return;
  TryCreateView(0);
}

void CZuzCefWidget::TryCreateView(int attempt) {
  // A retry still in the queue ends here once UnInitWebView has cleared the flag.
  if (!creating_) return;
  IZuzWebApp* app = CZuzCefWidgetApp::s_pCefWebApp;
  if (app) m_pZuzCefWebView = app->CreateWebView();
  if (m_pZuzCefWebView) return AdoptView();
  if (attempt < (app ? kViewRetries : kAppRetries)) {
    return Post([this, attempt] { TryCreateView(attempt + 1); }, app ? kViewRetryMs : kAppRetryMs);
  }
  app ? AskWhetherToRetry() : GiveUpCreating();
}

// creating_ stays true while the question is open, so loads made meanwhile only replace the
// waiting one. Yes counts again from 0.
void CZuzCefWidget::AskWhetherToRetry() {
  const auto onAnswer = [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
    answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES ? TryCreateView(0) : GiveUpCreating();
  };
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "web内核初始化失败,请重试或者重新安装客户端。是否重试?", "错误",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, {this, onAnswer});
}

// Drops the waiting load. With the flag cleared, the next load or InitWebView starts afresh.
void CZuzCefWidget::GiveUpCreating() {
  ZUZ_FAULT();
  creating_ = false;
  waitingLoad_.reset();
}

void CZuzCefWidget::AdoptView() {
  creating_ = false;
  closed_ = false;
  if (m_cefWebWndMode == WMT_NOTSET) m_cefWebWndMode = WMT_OSRMODE;
  const IZuzCefWebView::InitParam param{
      .pClient = this, .hParentWnd = IsOffScreen() ? window() : this, .bOsr = IsOffScreen(), .bgColor = background_};
  // Init precedes the other calls on the view, and the waiting load goes last, so that it finds
  // the audio output already set.
  m_pZuzCefWebView->Init(&param);
  m_pZuzCefWebView->EnableWebAudioOutputToBuffer(audioOutput_);
  RunWaitingLoad();
}

// Takes the paint lock, because other threads may be reading the last frame. The member is emptied
// before UnInit, so a callback during it finds no view. The view itself is deleted 20 s later,
// unless the application is exiting; that task has no receiver, since this widget may be gone by
// then, and the QPointer covers a view deleted earlier.
void CZuzCefWidget::UnInitWebView() {
  const std::lock_guard lock(paintLock_);
  closed_ = true;
  creating_ = false;
  waitingLoad_.reset();
  const QPointer<IZuzCefWebView> view = std::exchange(m_pZuzCefWebView, nullptr);
  if (!view) return;
  view->UnInit();
  BaseLib::Base::PostDelayInMainThread(nullptr, kViewAfterlifeMs, [view] {
    if (!Zuz::Core::IsExitingApp()) delete view;
  });
}

void CZuzCefWidget::disposeBrowser() {
  if (m_pZuzCefWebView) m_pZuzCefWebView->CloseWebView();
}

void CZuzCefWidget::closeEvent(QCloseEvent* event) {
  disposeBrowser();
  // Holds until the next load or a newly adopted view clears it.
  closed_ = true;
  QWidget::closeEvent(event);
}

QWidget* CZuzCefWidget::GetHWnd() const {
  ZUZ_REQUIRE(m_pZuzCefWebView, nullptr);
  return m_pZuzCefWebView->GetHWnd();
}

int CZuzCefWidget::LoadWithPostData(QString url, QString postData, Headers headers) {
  if (url.isEmpty()) url = "about:blank";
  if (creating_) {
    ZUZ_ERROR("【web】CZuzWebCtrl: put url but webview is creating: {}.", ForLog(url));
  } else {
    ZUZ_INFO("【web】CZuzWebCtrl: put url: {}.", ForLog(url));
  }
  // Replaces a load that still waits. During creation InitWebView returns at once and AdoptView
  // makes the load later, so the 0 returned means accepted, not loaded.
  waitingLoad_ = {std::move(url), std::move(postData), std::move(headers)};
  m_pZuzCefWebView ? RunWaitingLoad() : InitWebView();
  return 0;
}

// Reached from a new load, from AdoptView and from its own deferral. Several deferred calls may be
// queued; the first to get through empties waitingLoad_ and the rest return at once.
void CZuzCefWidget::RunWaitingLoad() {
  if (!waitingLoad_ || !m_pZuzCefWebView) return;
  const QString logged = ForLog(waitingLoad_->url);
  // The same URL with the same post data skips the spacing and does not restart its clock; a
  // difference in headers alone does not count.
  if (waitingLoad_->url == url_ && waitingLoad_->postData == m_LoadPostData) {
    if (state_ == LoadState::kFailed || state_ == LoadState::kFinished) {
      state_ = LoadState::kIdle;
      ZUZ_ERROR("【web】CZuzWebCtrl:put url to loadurl  isloading: {}.", logged);
    } else {
      ZUZ_ERROR("【web】CZuzWebCtrl: put url to loadurl: {}.", logged);
    }
  } else {
    if (IsLoading()) ZUZ_ERROR("【web】CZuzWebCtrl: put new url when loading: {}.", logged);
    if (sinceLastLoad_.isValid() && sinceLastLoad_.elapsed() < kLoadSpacingMs) {
      ZUZ_ERROR("[web]CZuzWebCtrl: put new url too fast!! delay300ms: {}", logged);
      return Post([this] { RunWaitingLoad(); }, kLoadDeferralMs);
    }
    sinceLastLoad_.start();
    lastError_ = 0;
  }

  // Emptied before the view is called, so that a load requested during that call is kept.
  const Load load = *std::exchange(waitingLoad_, std::nullopt);
  url_ = load.url;
  m_LoadPostData = load.postData;
  headers_ = load.headers;
  closed_ = false;
  m_pZuzCefWebView->LoadUrlWithPostData(url_, m_LoadPostData, headers_);
}

int CZuzCefWidget::Reload() {
  if (m_pZuzCefWebView) m_pZuzCefWebView->ReLoad(false);
  return m_pZuzCefWebView ? 0 : -1;
}

int CZuzCefWidget::ReloadIgnoreCache() {
  if (m_pZuzCefWebView) m_pZuzCefWebView->ReLoad(true);
  return m_pZuzCefWebView ? 0 : -1;
}

int CZuzCefWidget::StopLoad() {
  sinceLastLoad_.invalidate();
  return -1;
}

void CZuzCefWidget::SetZoomLevel(double level) {
  ZUZ_REQUIRE(m_pZuzCefWebView);
  m_pZuzCefWebView->SetZoomLevel(level);
}

void CZuzCefWidget::EnableWebAudioOutputToBuffer(IZuzCefWebView::AudioOutput output) {
  // Kept as well as passed on, because AdoptView applies it to a view that does not exist yet.
  audioOutput_ = std::move(output);
  m_pZuzCefWebView ? m_pZuzCefWebView->EnableWebAudioOutputToBuffer(audioOutput_) : InitWebView();
}

void CZuzCefWidget::OnLoadStart(bool isMainFrame, std::string url) {
  if (!isMainFrame) return;
  // Arms ReportMainLoadEndOnce for this load; without it, the end of a second page would go
  // unreported.
  mainLoadEndReported_ = false;
  const QString started = QString::fromStdString(url);
  // A hidden face page gives way to a blank one, and comes back with the next show.
  if (started != "about:blank" || !ShowsTeacherFacePage()) url_ = started;
  MainLoadStarted(started);
}

void CZuzCefWidget::OnLoadProgress(int percent) {
  Post([this, percent] {
    // Tested in the posted turn, not on arrival, so progress that outlives its load does not bring
    // the text back.
    if (percent > kComplete || !IsLoading()) return;
    if (percent == kComplete) return loadingText_.clear();
    if (!loadingUiDisabled_) loadingText_ = zuzSprintfSafeFmt("加载中{}%", percent);
    update();
  });
}

void CZuzCefWidget::OnLoadComplete(bool isMainFrame, int statusCode, QString url) {
  if (isMainFrame) return ReportMainLoadEndOnce(statusCode, url);
  Post([this, statusCode, url] {
    const bool failed = IsFailure(statusCode);
    // A subframe that succeeds shows the page while the main frame is still loading.
    if (!failed && IsLoading()) SetPageShown(true);
    emit Signal_SubPageNavigateComplete(!failed, statusCode, url);
  });
}

// Both the engine and the page's own ZuzWebLoadEnd call end up here, and the first wins: if the
// page reports 200, a later code from the engine for the same load is dropped.
void CZuzCefWidget::ReportMainLoadEndOnce(int code, const QString& url) {
  if (!std::exchange(mainLoadEndReported_, true)) mainWebLoadEnd(code, url);
}
