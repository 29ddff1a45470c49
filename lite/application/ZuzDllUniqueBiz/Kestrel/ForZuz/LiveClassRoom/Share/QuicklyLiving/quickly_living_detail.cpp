#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"

#include <fmt/format.h>
#include <json/reader.h>

#include <QUrl>
#include <charconv>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

using Zuz::WebKit::JsError;
namespace Layout = Zuz::UIUtil::Layout;

constexpr int kInsertTickMs = 200;
constexpr int kInsertTicksBeforeGivingUp = 151;  // About 30 s.
constexpr int kMuteTickMs = 2000;
constexpr int kReloadDelayMs = 2000;
constexpr int kStatsLabelHeight = 20;
constexpr qint64 kErrorWindowSeconds = 300;
constexpr int kTeacherErrorsBeforeDowngrade = 4;
// A page's audio level counts to 128.
constexpr float kAudioLevelScale = 0.0078125f;

qint64 NowMs() { return static_cast<qint64>(Util::Time::GetTickCount64()); }

// The shortest text that reads back as the same float: 0.5, 1, 0.3.
QString FloatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

}  // namespace

CQuicklyLivingDetail::CQuicklyLivingDetail(CZuzUID uid, QString streamUrl, StreamType type)
    : m_uid(std::move(uid)), m_streamUrl(std::move(streamUrl)), m_streamType(type) {
  qRegisterMetaType<QPointer<VideoFrameCallback>>("QPointer<VideoFrameCallback>");
  m_insertTimer.setInterval(kInsertTickMs);
  m_muteTimer.setInterval(kMuteTickMs);
  connect(&m_insertTimer, &QTimer::timeout, this, &CQuicklyLivingDetail::OnInsertTick);
  connect(&m_muteTimer, &QTimer::timeout, this, &CQuicklyLivingDetail::OnMuteTick);
}

CQuicklyLivingDetail::~CQuicklyLivingDetail() {
  m_quicklylivingCtl = nullptr;
  m_insertTimer.stop();
  m_muteTimer.stop();
  if (m_streamInfoLabel) m_streamInfoLabel->close();
  // The view deletes itself on close, and its first-frame callback with it.
  if (m_quicklylivingCefWidget) m_quicklylivingCefWidget->close();
}

CQuicklyLivingDetail* CQuicklyLivingDetail::NewQuicklyLivingDetail(CZuzUID uid, const QString& url, StreamType type) {
  return new CQuicklyLivingDetail(std::move(uid), url, type);
}

void CQuicklyLivingDetail::InitQuicklyLivingPlayWidget(QWidget* frame, CQuicklyLivingCoreController* controller) {
  if (!ZUZ_CHECK_AS(AssertCheck, frame, "pRenderFrame") || !ZUZ_CHECK_AS(AssertCheck, controller, "quicklyLivingCtl"))
    return;
  setParent(frame);
  m_pRenderFrame = frame;
  m_quicklylivingCtl = controller;
  m_bMuted = controller->ShouldMute(m_uid, m_streamType);

  if (m_pRenderFrame && !m_streamUrl.isEmpty()) {
    auto* view = new CZuzCefWidget(frame);
    m_quicklylivingCefWidget = view;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setProperty(Zuz::QTProperty::TransparentAtStackedWid, true);
    view->SetJSCallbackIgnorePrintLog("AudioLevel");
    view->InitWebView();

    // Real room video in the same frame closes the page.
    auto* firstFrame = new VideoFrameCallback(view, [view = QPointer(view)] {
      if (ZUZ_CHECK_AS(SafePointerCheck, view, "m_quicklylivingCefWidget")) view->close();
    });
    frame->setProperty(Zuz::RenderProperty::kFirstFrameCallback, QVariant::fromValue(QPointer(firstFrame)));

    auto* label = new QLabel(view);
    m_streamInfoLabel = label;
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFixedHeight(kStatsLabelHeight);
    label->setStyleSheet("color:red;");
    label->show();
    Layout::SetDockToTarget(label, view, Layout::DockFixWidth);

    // Direct: the receivers write the page's answer into the reference.
    ZUZ_CHECK_AS(AssertCheck,
                 connect(
                     view, &CZuzCefWidget::Signal_OnWebJSCall, this,
                     [this](const QString& method, const QString& param, QString& answer) {
                       QString extra;
                       answer = OnQuicklyLivingCefWebJsCall(method, param, extra);
                     },
                     Qt::DirectConnection),
                 "connection");
    ZUZ_CHECK_AS(AssertCheck,
                 connect(view, &CZuzCefWidget::Signal_NavigateComplete, this,
                         &CQuicklyLivingDetail::OnQuicklyLivingCefNavigateComplete),
                 "connection");
    view->show();
    Layout::SetDockToTarget(view, frame, Layout::DockFill);

    // A teacher's page waits until its frame lies in a window, or the page's calls would find no window.
    if (controller->IsUidTea(m_uid)) {
      m_insertTimer.start();
    } else {
      LoadPlayer();
    }
    frame->setProperty(Zuz::RenderProperty::kDrawNothing, false);
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_pRenderFrame, "pRenderFrame")) {
    frame->setObjectName(
        QString("render_%1_%2_%3")
            .arg(QString::number(reinterpret_cast<quintptr>(frame), 16), QString::fromStdString(m_uid.GetUidMd5()))
            .arg(static_cast<int>(m_streamType)));
  }
}

void CQuicklyLivingDetail::LoadPlayer() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCefWidget, "m_quicklylivingCefWidget")) return;
  m_nLoadStartMs = NowMs();
  m_quicklylivingCefWidget->put_url(GetPlayingUrl());
}

void CQuicklyLivingDetail::OnInsertTick() {
  const int before = m_nInsertTries++;
  if (before < kInsertTicksBeforeGivingUp) {
    if (!m_pRenderFrame) return m_insertTimer.stop();
    if (!m_pRenderFrame->parentWidget()) return;
    m_insertTimer.stop();
    return LoadPlayer();
  }
  ZUZ_CHECK_AS(AssertCheck, false, "m_pRenderFrame->parentWidget()");
  m_nInsertTries = 0;
  m_insertTimer.stop();
  ZUZ_WARN(
      "zazRender插入cef时还没有父节点，会导致课中交互失败，重试次数太多放弃插入, 如果当前是老师画面会尝试降级到wavo  "
      "uin:{}, url:{}!!!!",
      m_uid.GetUidMd5(), GetPlayingUrl());
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCtl, "m_quicklylivingCtl")) return;
  // An empty object, not an empty text, which the controller would refuse before downgrading.
  QString unused;
  m_quicklylivingCtl->HandleJSCall("LocalError", "{}", unused, m_uid.GetUid(true));
}

void CQuicklyLivingDetail::OnQuicklyLivingCefNavigateComplete(bool ok, int /*code*/, const QString& /*url*/) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCtl, "m_quicklylivingCtl")) return;
  ZUZ_CHECK_AS(AssertCheck, ok, "isOK");
  SetWebVolume(m_bMuted ? 0 : m_quicklylivingCtl->GetCurSpeakerVolume());
  QString type = "stu";
  if (IsTeacherPage()) {
    type = m_streamType == IZuzVideoRoom::AVStream_Screen ? "tea_aux" : "tea_main";
    m_muteTimer.start();
  }
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCefWidget, "m_quicklylivingCefWidget")) return;
  m_quicklylivingCefWidget->RunJavaScriptCode(
      m_quicklylivingCtl->GetQuicklyLivingUrlInfoFormat(m_uid.GetUid(true), type));
}

void CQuicklyLivingDetail::OnMuteTick() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCtl, "m_quicklylivingCtl")) return;
  const bool muted = m_quicklylivingCtl->ShouldMute(m_uid, m_streamType);
  if (muted == m_bMuted) return;
  m_bMuted = muted;
  SetWebVolume(muted ? 0 : m_quicklylivingCtl->GetCurSpeakerVolume());
}

void CQuicklyLivingDetail::SetWebVolume(float volume) {
  if (m_quicklylivingCefWidget && m_quicklylivingCefWidget->IsCefBrowserCreated()) {
    m_quicklylivingCefWidget->RunJavaScriptCode(QString("window.livePlayer.setVolume(%1)").arg(FloatText(volume)));
  } else {
    ZUZ_CHECK_AS(AssertCheck, volume == 1, "value == 1");
  }
}

QString CQuicklyLivingDetail::StreamUrlEncoded() const {
  return QString::fromLatin1(QUrl::toPercentEncoding(m_streamUrl));
}

QString CQuicklyLivingDetail::GetPlayingUrl() const {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_streamUrl.isEmpty(), "m_streamUrl.isEmpty() == false")) return "about:blank";
  return CQuicklyLivingCoreController::PlayerPageUrl(m_streamUrl.toStdString());
}

void CQuicklyLivingDetail::Reload() {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_streamUrl.isEmpty(), "m_streamUrl.isEmpty() == false")) return;
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCefWidget, "m_quicklylivingCefWidget")) return;
  // A string literal: the encoded address holds only letters, digits and "-._~%".
  m_quicklylivingCefWidget->RunJavaScriptCode(QString("window.livePlayer.updateURL(\"%1\")").arg(StreamUrlEncoded()));
}

bool CQuicklyLivingDetail::IsTeacherPage() const {
  if (!m_quicklylivingCtl) return false;
  auto* classroom = m_quicklylivingCtl->TryFindController<IUIClassRoomController>();
  return classroom && classroom->GetTeacherUin() != 0 && classroom->GetTeacherUin() == m_uid.GetUid(true);
}

QString CQuicklyLivingDetail::OnQuicklyLivingCefWebJsCall(const QString& method, const QString& param, QString& extra) {
  Json::Value root;
  if (!Json::Reader().parse(param.toStdString(), root)) ZUZ_WARN("非法json字符串");
  if (root.isNull()) {
    ZUZ_CHECK_AS(AssertCheck, false, "root.isNull() == false");
    return JsError("Error: Json解析失败!");
  }
  const auto member = [&root](const char* name) -> const Json::Value& {
    static const Json::Value kNull;
    return root.isObject() && root.isMember(name) ? root[name] : kNull;
  };

  if (method == "LiveStats") {
    if (member("errorMsg").isString()) {
      ZUZ_CHECK_AS(AssertCheck, false, "errorMsg is not a string");
      return JsError("Error: 必须指定一个string类型的errorMsg参数!");
    }
    if (!member("errorCode").isNull()) {
      ZUZ_CHECK_AS(AssertCheck, false, "errorCode is null");
      return JsError("Error: 必须指定一个有效的errorCode参数!");
    }
    if (BaseLib::Debug::IsDebugKeyExist_WithCache() && m_streamInfoLabel) {
      const auto number = [&](const char* name) { return member(name).isNumeric() ? member(name).asInt() : 0; };
      const double bitrate = member("bitrate").isNumeric() ? member("bitrate").asDouble() : 0;
      m_streamInfoLabel->setText(QString::fromStdString(
          fmt::format("{}x{} framesDecoded:{} perSecond:{} pakRec:{} pakLost:{} bitrate:{}", number("videoWidth"),
                      number("videoHeight"), number("framesDecoded"), number("framesPerSecond"),
                      number("packetsReceived"), number("packetsLost"), static_cast<float>(bitrate))));
    }
    return {};
  }
  if (method == "AudioLevel") {
    if (!member("value").isInt()) {
      ZUZ_CHECK_AS(AssertCheck, false, "value is an int");
      return JsError("Error: 必须指定一个int类型的value参数!");
    }
    const float level = static_cast<float>(member("value").asInt()) * kAudioLevelScale * 100;
    if (m_quicklylivingCtl) m_quicklylivingCtl->UpdateCefAudioLevel(m_uid, static_cast<int>(level));
    return {};
  }
  if (method == "FirstFrame") {
    OnFirstFrame();
    return {};
  }
  if (method == "webrtcLoadError" || method == "PageError" || method == "LiveError") {
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCtl, "m_quicklylivingCtl")) return {};
    if (!member("errCode").isInt()) {
      ZUZ_CHECK_AS(AssertCheck, false, "errCode is an int");
      return JsError("Error: 必须指定一个string类型的errCode参数!");
    }
    if (!member("errMsg").isString()) {
      ZUZ_CHECK_AS(AssertCheck, false, "errMsg is a string");
      return JsError("Error: 必须指定一个有效的errMsg参数!");
    }
    PageError fields;
    fields.errCode = member("errCode").asInt();
    fields.downgradeAsked = member("errNeedDowngrade").isBool() && member("errNeedDowngrade").asBool();
    fields.errorCode = Zuz::WebKit::TextOrEmpty(member("errorCode"));
    fields.errorMsg = Zuz::WebKit::TextOrEmpty(member("errorMsg"));
    return OnPageError(method, param, fields, extra);
  }
  if (m_quicklylivingCtl) m_quicklylivingCtl->HandleJSCall(method, param, extra, m_uid.GetUid(true));
  return {};
}

CQuicklyLivingDetail::NextOperate CQuicklyLivingDetail::GetNextOperateByWebJsErr(int errCode, bool downgradeAsked,
                                                                                 bool classBegun) {
  const NextOperate asked = downgradeAsked ? kDowngrade : kIgnore;
  switch (errCode) {
    case -203:
    case -202:
    case -201:
      return downgradeAsked ? kDowngrade : kReloadLater;
    case -200:
      Zuz::UIUtil::ShowToast("浏览器不支持flv能力！！");
      return asked;
    case -104:
      return downgradeAsked ? kDowngrade : kCountTeacherError;
    case -102:
      return classBegun ? kDowngrade : asked;
    case -103:
    case -101:
    case -100:
    case -3:
    case -2:
      return kDowngrade;
    default:
      return asked;
  }
}

QString CQuicklyLivingDetail::OnPageError(const QString& method, const QString& param, const PageError& fields,
                                          QString& extra) {
  ZUZ_ERROR("zaz页面播放错误, uin:{} err:{}, info:{}， url:{}, playurl: {}", m_uid.GetUidMd5(), method, param,
            m_streamUrl, GetPlayingUrl());
  const qint64 now = NowMs() / 1000;
  auto* classroom = m_quicklylivingCtl->TryFindController<IUIClassRoomController>();
  const bool begun = classroom && classroom->IsClassBegin();
  const auto downgrade = [&] { m_quicklylivingCtl->HandleJSCall(method, param, extra, m_uid.GetUid(true)); };
  switch (GetNextOperateByWebJsErr(fields.errCode, fields.downgradeAsked, begun)) {
    case kIgnore:
      break;
    case kDowngrade:
      downgrade();
      break;
    case kReloadLater:
      QTimer::singleShot(kReloadDelayMs, this, &CQuicklyLivingDetail::Reload);
      break;
    case kCountTeacherError:
      if (now - m_nErrorWindowStartSec > kErrorWindowSeconds) {
        m_nReloadCount = 0;
        m_nErrorWindowStartSec = now;
        ZUZ_WARN("距离上一次页面错误过去5分钟，重新计数");
      }
      ZUZ_WARN("加载zaz页面失败, errCode:{}, msg:{}, 尝试Reload", fields.errorCode, fields.errorMsg);
      if (IsTeacherPage()) ++m_nReloadCount;
      if (m_nReloadCount >= kTeacherErrorsBeforeDowngrade) {
        ZUZ_WARN("重新加载zaz页面超过:{}次, errCode:{}, msg:{}, 尝试降级", m_nReloadCount, fields.errorCode,
                 fields.errorMsg);
        if (ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCefWidget, "m_quicklylivingCefWidget"))
          m_quicklylivingCefWidget->StopLoad();
        downgrade();
      }
      break;
  }
  return {};
}

void CQuicklyLivingDetail::OnFirstFrame() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pRenderFrame, "m_pRenderFrame"))
    m_pRenderFrame->setProperty(Zuz::RenderProperty::kDrawNothing, true);
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_quicklylivingCtl, "m_quicklylivingCtl")) return;
  std::string role = "stu";
  std::string view;
  if (IsTeacherPage()) {
    role = "tea";
    if (m_streamType == IZuzVideoRoom::AVStream_Screen ||
        !m_quicklylivingCtl->IsTargetTeaStreamExist(IZuzVideoRoom::AVStream_Screen))
      view = "BigView";
  }
  if (m_nLoadStartMs == 0) return;
  const int delay = static_cast<int>(NowMs() - m_nLoadStartMs);
  m_nLoadStartMs = 0;
  using namespace Zuz::Report::Quality;
  AddNetWorkStatuSampleForClientWeb({.module = QualityModule::LiveBroadcast,
                                     .time = kReportBatched,
                                     .level = kLevelNormal,
                                     .state = kStateSuccess,
                                     .cmd = "QuicklyLivingFirstFrame",
                                     .subCmd = std::to_string(static_cast<int>(m_streamType)),
                                     .eventName = view,
                                     .param = role,
                                     .costTime = delay,
                                     .message = m_uid.GetUidMd5(),
                                     .localCostTime = delay});
}
