/*
 * Carries a web page through its loads and passes calls between page and client. Load events
 * record the error, then leave the text, the indicator and the signal to a later turn through
 * Post. The end of a load is judged by the error that OnLoadError stored and the next
 * MainLoadStarted clears, so a start must be announced before that load's errors. After a
 * renderer's end, StartRecovery reads the same field to see whether a reload is still needed. Page
 * calls go out as a signal that brings back the answer; calls to the page are built as a script.
 */
#include "lite/application/Brisa/ZuzWidgets/web/web_widget_base.h"

#include <QMovie>

#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"
#include "platform/base/json.h"

namespace {

constexpr QSize kAnimationSize(100, 100);
constexpr int kLoggedLength = 300;

constexpr int kFirstReloadMs = 5000;
constexpr int kCheckAfterReloadMs = 10000;
constexpr int kSecondReloadMs = 2000;
constexpr int kRecoveryMs = 20000;
// One recovery at a time for all widgets, so that a page that keeps crashing is not reloaded without pause.
bool s_InTryAutoFixErrorSession = false;

// The whole address is compared, so one with a query or a fragment added counts as another page.
bool IsFaceCheckPage(const QString& url) {
  return url == "https://" + Zuz::Hosts::TutoringSite() + "/pc/class_face.html" ||
         url == "https://" + Zuz::Hosts::CourseSite() + "/teacher-client/face.html";
}

// These carry keys, or come with every camera frame.
bool IsUnloggedCallback(const QString& name) {
  return name.compare("OnZuzWebSkeyUpdated", Qt::CaseInsensitive) == 0 || name == "ZuzFunnyCamera_OnFaceDetiction" ||
         name == "ZuzFunnyCamera_OnNextFrame";
}

}  // namespace

void Zuz::TraceWebLog(const char* prefix, int level, const std::string& text) {
  ZUZ_TRACE(level < 3 ? ZUZ_LOG_WEB | ZUZ_LOG_ERROR : ZUZ_LOG_WEB, "{}{}", prefix, text);
  // Level 1 is traced as an error like the others below 3, and raises a fault as well.
  if (level == 1) ZUZ_FAULT();
}

CZuzWebWidgetBase::CZuzWebWidgetBase(QWidget* parent, const Style& style) : QWidget(parent), style_(style) {
  // Without tracking, Qt reports mouse moves only while a button is held.
  setMouseTracking(true);
  setAcceptDrops(true);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setInputMethodHints(Qt::ImhMultiLine);
  setFocusPolicy(Qt::WheelFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CZuzWebWidgetBase::Post(std::function<void()> function, int delayMs) {
  BaseLib::Base::PostDelayInMainThread(this, delayMs, std::move(function));
}

QString CZuzWebWidgetBase::ForLog(const QString& text, int length) {
  // A value that this cut leaves open is still masked, and a long text is not searched to its end.
  return BaseLib::PlatformUtil::MaskLoginKeys(text.left(length));
}

QString CZuzWebWidgetBase::ForLog(const std::string& text, int length) {
  // The default -1 becomes the largest size_t, which substr takes as the whole text. The cut
  // counts UTF-8 bytes here, so 300 keeps about 100 Chinese characters, while the overload above
  // counts UTF-16 units.
  return ForLog(QString::fromStdString(text.substr(0, length)));
}

// A receiver of any signal may end the widget, so each signal is the last thing that its turn does.
void CZuzWebWidgetBase::MainLoadStarted(const QString& url) {
  // Set at once rather than in the posted turn, so that IsLoading() is true from here on and an
  // old error cannot fail the new load.
  lastError_ = 0;
  state_ = LoadState::kLoading;
  Post([this, url] {
    SetLoadingText({});
    UpdateLoadingIndicator();
    emit Signal_OnLoadStart(url);
  });
}

void CZuzWebWidgetBase::mainWebLoadEnd(int code, const QString& url) {
  ZUZ_LOG("[web]", "{}CZuzWebCtrl: OnLoadComplete {}, {}", style_.logPrefix, code, ForLog(url_));
  Post([this, code, url] {
    // A failure needs both a code of 0 or less and a stored error. Code 0 after OnLoadError fails;
    // code 404, or code 0 with no error stored, counts as finished.
    const bool failed = IsFailure(code);
    state_ = failed ? LoadState::kFailed : LoadState::kFinished;
    // After a failure the text stays, since it is the one that OnLoadError has put there.
    if (!failed) SetLoadingText({});
    UpdateLoadingIndicator();
    update();
    emit Signal_NavigateComplete(!failed, code, url);
  });
}

void CZuzWebWidgetBase::OnLoadError(bool isMainFrame, int errorCode, QString errorText, QString failedUrl) {
  if (!isMainFrame) return;
  // Stored before anything is posted, because the turn posted by mainWebLoadEnd and the recovery
  // timers both read it.
  lastError_ = errorCode;
  Post([=, this] {
    state_ = LoadState::kFailed;
    SetLoadingText(zuzSprintfSafeFmt("请检查网络后点击空白处刷新\n {} ({})", errorText, errorCode));
    ZUZ_LOG("[web]", "{}CZuzWebCtrl: OnLoadError {}, {}, {}", style_.logPrefix, errorCode, ForLog(url_),
            ForLog(failedUrl));
    UpdateLoadingIndicator();
    update();
    emit Signal_LoadError(errorCode, errorText, failedUrl);
  });
  // The kernel ends a renderer that is short of memory by killing it.
  if (errorCode == kRendererCrashed || errorCode == kRendererKilled) StartRecovery(errorCode);
}

// Counted from the crash, the page is reloaded after 5 s, checked at 5 + 10 = 15 s, and reloaded
// again at 15 + 2 = 17 s if the error still stands. The flag falls at 20 s, after the last of
// these steps, so two recoveries do not overlap.
void CZuzWebWidgetBase::StartRecovery(int code) {
  if (std::exchange(s_InTryAutoFixErrorSession, true)) return;
  // Not tied to this widget: the flag is shared, and if it stayed set after the widget's end no
  // other widget could recover.
  BaseLib::Base::PostDelayInMainThread(nullptr, kRecoveryMs, [] { s_InTryAutoFixErrorSession = false; });

  const auto reload = [this, code] {
    // A load started in the meantime has cleared lastError_, and another error has replaced it; in
    // both cases this recovery leaves the page alone.
    if (lastError_ == code) ReloadIgnoreCache();
  };
  const auto reloadAgain = [this, code, reload] {
    if (lastError_ != code) return;
    KillAllRenderProcress();
    Post(reload, kSecondReloadMs);
  };
  Post(reload, kFirstReloadMs);
  Post(reloadAgain, kFirstReloadMs + kCheckAfterReloadMs);
}

void CZuzWebWidgetBase::KillAllRenderProcress() {
  ZUZ_ERROR("{}CZuzWebCtrl:KillAllRenderProcress", style_.logPrefix);
  ZUZ_FAULT();
}

// False refuses the face check pages and posts nothing. True is returned before the receivers have
// run, so their `handled` only decides whether OpenUrl gets the address, which they may have
// changed.
bool CZuzWebWidgetBase::OnPageRequestNewWindowLoadPage(QString url) {
  if (IsFaceCheckPage(url)) return false;
  Post([this, url]() mutable {
    bool handled = false;
    emit Signal_OnRequestNewWindowLoadPage(url, handled);
    if (!handled) Zuz::Misc::OpenUrl(url);
  });
  return true;
}

void CZuzWebWidgetBase::AnswerPageCall(const std::string& name, const std::string& params, const Reply& reply) {
  // Empty parameters are valid and reach the receivers as an empty string. Other text must parse
  // as a JSON object, or the page gets the style's fixed reply and no signal is sent.
  if (!params.empty() && !platform::ParseJsonObject(params)) {
    ZUZ_ERROR("[web]CZuzWebCtrl:js调用c++ {} 参数错误. {}", name, ForLog(params));
    if (reply) reply(style_.badParameterReply);
    return;
  }
  const QPointer alive(this);
  const QString function = QString::fromStdString(name);
  QString answer;
  emit Signal_OnWebJSCall(function, QString::fromStdString(params), answer);
  // A receiver may have deleted the widget, and style_ and unloggedCalls_ with it. The page then
  // gets no reply.
  if (!alive) return;
  if (style_.simplifiesAnswers) answer = answer.simplified();
  if (!unloggedCalls_.contains(function)) {
    ZUZ_INFO("[web]CZuzWebCtrl:web调用客户端 {} 参数{}，返回{}", name, ForLog(params, kLoggedLength),
             ForLog(answer, kLoggedLength));
  }
  if (reply) reply(answer.toStdString());
}

int CZuzWebWidgetBase::CallGlobalCallback(const QString& name, const QVector<QString>& params,
                                          const std::function<void(const QString&)>& run) {
  Json::Value call;
  call["funcname"] = name.toStdString();
  // With no parameters the loop adds nothing, and the object has no "params" key at all.
  for (const QString& param : params) call["params"].append(param.toStdString());
  const QString json = QString::fromStdString(platform::WriteJson(call));
  const bool logged = !IsUnloggedCallback(name);
  if (!run) {
    if (logged)
      ZUZ_ERROR("【Web】客户端调用web: call javascript but webview not ready:{}", ForLog(json, kLoggedLength));
    return -1;
  }
  // The raw string ends right after the open parenthesis of the call, so the JSON becomes its
  // argument and ")}" closes call and block. A page that has not defined the function ignores the
  // script, and the result is still 0.
  run(R"(if ( typeof(window.execGlobalCallback) == "function" ){ window.execGlobalCallback()" + json + ")}");
  if (logged) ZUZ_INFO("【Web】客户端调用web execGlobalCallback:{}", ForLog(json, kLoggedLength));
  return 0;
}

void CZuzWebWidgetBase::DisableWebLoadingUI() {
  loadingUiDisabled_ = true;
  RemoveAnimation();
}

void CZuzWebWidgetBase::UpdateLoadingIndicator() {
  if (state_ != LoadState::kLoading) return RemoveAnimation();
  // A load that starts while another is shown keeps the label it finds.
  if (animation_ || loadingUiDisabled_) return;
  animation_ = new QLabel(this);
  animation_->setObjectName("loadingAnimate");
  animation_->setFixedSize(kAnimationSize);
  // The label does not own a movie given to setMovie, so the label is made its parent and both go
  // together.
  auto* movie = new QMovie(style_.animation, style_.animationFormat, animation_);
  movie->setScaledSize(kAnimationSize);
  animation_->setMovie(movie);
  Zuz::UIUtil::Layout::SetDockToTarget(animation_, this, Zuz::UIUtil::Layout::DockCenter);
  animation_->show();
  movie->start();
}

void CZuzWebWidgetBase::RemoveAnimation() {
  if (animation_) animation_->deleteLater();
  // Cleared by hand because the QPointer would hold the label until its deferred deletion, and a
  // load starting before that would get no animation.
  animation_ = nullptr;
}
