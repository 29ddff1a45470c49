#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"

#include <json/reader.h>

#include <QUrl>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

// The player page on the course site; "{}" takes the percent-encoded stream address.
constexpr char kWebrtcPlayHtmlFormat[] = "/webcourse/clientWebview.html?url={}";

// The class that must enter through the SDK the next time; it outlives the controller, because the class restarts
// with new controllers.
int g_forceDowngradeTermid = 0;

}  // namespace

CQuicklyLivingCoreController::CQuicklyLivingCoreController() { m_mapPages.max_load_factor(1.0); }

CQuicklyLivingCoreController::~CQuicklyLivingCoreController() = default;

void CQuicklyLivingCoreController::OnInitController() {
  if (IsForTeacherOrMgr()) return;
  Listen<IUIVoiceCtlWndController::Evt_VolumeChange>(
      [this](const IUIVoiceCtlWndController::Evt_VolumeChange& event) { OnVolumeChange(event.volume); });
}

void CQuicklyLivingCoreController::OnContextWillDestory() {
  for (auto& [key, page] : m_mapPages) delete page.data();
  m_mapPages.clear();
}

bool CQuicklyLivingCoreController::IsQuicklyLivingMode() {
  return !IsForTeacherOrMgr() && m_streamType != Zuz::kStreamNotSet && m_streamType != Zuz::kStreamSdk;
}

void CQuicklyLivingCoreController::SetStreamType(Zuz::StreamType type) {
  m_streamType = type;
  const bool quickLive = IsQuicklyLivingMode();
  if (IsForStudent()) {
    // The buttons that only the room's playback serves.
    if (auto* insight = TryFindController<IUIStudentInsightModeBtnController>();
        ZUZ_CHECK_AS(AssertCheck, insight, "insightCtl"))
      insight->SetVisible(!quickLive);
    if (auto* render = TryFindController<IUIRemoteRenderModeBtnController>();
        ZUZ_CHECK_AS(AssertCheck, render, "renderCtl"))
      render->SetVisible(!quickLive);
  }
  if (quickLive) return;
  // The render layer paints the frames again.
  for (const auto& [key, page] : m_mapPages) {
    QWidget* frame = page ? page->RenderFrame() : nullptr;
    if (ZUZ_CHECK_AS(AssertCheck, frame, "pRenderFrame")) frame->setProperty(Zuz::RenderProperty::kDrawNothing, false);
  }
}

QString CQuicklyLivingCoreController::MakeKey(CZuzUID uid, StreamType type) {
  return QString("%1_%2").arg(QString::fromStdString(uid.GetUidMd5())).arg(static_cast<int>(type));
}

QString CQuicklyLivingCoreController::PlayerPageUrl(const std::string& streamUrl) {
  QString path = kWebrtcPlayHtmlFormat;
  path.replace("{}", QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(streamUrl))));
  return Zuz::CourseSiteUrl(path);
}

CQuicklyLivingDetail* CQuicklyLivingCoreController::PageOf(CZuzUID uid, StreamType type) const {
  const auto found = m_mapPages.find(MakeKey(uid, type));
  return found == m_mapPages.end() ? nullptr : found->second.data();
}

bool CQuicklyLivingCoreController::IsTeacherStream(CZuzUID uid) const {
  const std::string md5 = uid.GetUidMd5();
  return (!m_livingInfo.teaMainUrls.uin.isNull() && m_livingInfo.teaMainUrls.uin.GetUidMd5() == md5) ||
         (!m_livingInfo.teaAuxUrls.uin.isNull() && m_livingInfo.teaAuxUrls.uin.GetUidMd5() == md5);
}

bool CQuicklyLivingCoreController::IsUidTea(CZuzUID uid) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (classroom && classroom->GetTeacherUin() != 0)
    return uid.GetUidMd5() == CZuzUID(classroom->GetTeacherUin()).GetUidMd5();
  return IsTeacherStream(uid);
}

bool CQuicklyLivingCoreController::IsTargetTeaStreamExist(StreamType type) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  return classroom && m_mapPages.contains(MakeKey(classroom->GetTeacherUin(), type));
}

bool CQuicklyLivingCoreController::ShouldMute(CZuzUID uid, StreamType type) {
  if (!IsTeacherStream(uid)) return false;
  if (!m_mapPages.contains(MakeKey(uid, IZuzVideoRoom::AVStream_Camera)) ||
      !m_mapPages.contains(MakeKey(uid, IZuzVideoRoom::AVStream_Screen)))
    return false;
  if (type == IZuzVideoRoom::AVStream_Camera) return true;
  ZUZ_CHECK_AS(AssertCheck, type == IZuzVideoRoom::AVStream_Screen, "type of a teacher's page");
  return false;
}

void CQuicklyLivingCoreController::UpdateCefAudioLevel(CZuzUID uid, int level) {
  IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel event;
  event.uid = uid;
  event.level = level;
  FireEvent(event);
}

QString CQuicklyLivingCoreController::GetQuicklyLivingUrlInfoFormat(quint64 anchorId, const QString& type) {
  const QVariant courseId = GetZuzContext()->GetExtData().value("cid");
  return QString(R"(window.livePlayer.setExtraInfo({cid: %1, termid: %2, uin: %3, anchorUserId: %4, type: "%5"}))")
      .arg(courseId.isValid() ? courseId.toULongLong() : 0)
      .arg(GetTermID())
      .arg(Zuz::Core::GetSelfTinyID())
      .arg(anchorId)
      .arg(type);
}

void CQuicklyLivingCoreController::setVolume(int volume) {
  ZUZ_CHECK_AS(AssertCheck, volume >= 0 && volume <= 100, "vol >= 0 && vol <= 100");
  Evt_QuickLivingVolume event;
  event.volume = static_cast<float>(volume / 100.0);
  FireEvent(event);
}

// The speaker window is made when first opened; until then the speaker is as a class starts, open at full volume.
float CQuicklyLivingCoreController::GetCurSpeakerVolume() {
  auto* voice = TryFindController<IUIVoiceCtlWndController>();
  if (!voice) return 1.0f;
  return voice->IsSpeakOpen() ? voice->GetCurVolumeForWeb() : 0.0f;
}

// With both of the teacher's streams, the main page stays silent so that the teacher is heard once.
void CQuicklyLivingCoreController::OnVolumeChange(float volume) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
  const bool bothTeacherStreams =
      !CurrentUrl(m_livingInfo.teaMainUrls).empty() && !CurrentUrl(m_livingInfo.teaAuxUrls).empty();
  const QString silent = MakeKey(classroom->GetTeacherUin(), IZuzVideoRoom::AVStream_Camera);
  for (const auto& [key, page] : m_mapPages) {
    if (!ZUZ_CHECK_AS(AssertCheck, page, "item->second")) continue;
    if (bothTeacherStreams && key == silent) continue;
    page->SetWebVolume(volume);
  }
}

void CQuicklyLivingCoreController::BindRemoteRenderFrame(QWidget* frame, CZuzUID uid, StreamType type,
                                                         unsigned /*flags*/) {
  CQuicklyLivingDetail* page = PageOf(uid, type);
  if (!ZUZ_CHECK_AS(AssertCheck, page, "findRet->second")) return;
  page->InitQuicklyLivingPlayWidget(frame, this);
}

QString CQuicklyLivingCoreController::HandleJSCall(const QString& method, const QString& param, QString& /*unused*/,
                                                   CZuzUID uid) {
  Json::Value root;
  if (!Json::Reader().parse(param.toStdString(), root)) ZUZ_WARN("非法json字符串");
  if (root.isNull()) return Zuz::WebKit::JsError("Error: Json解析失败!");
  const auto member = [&root](const char* name) -> const Json::Value& {
    static const Json::Value kNull;
    return root.isObject() && root.isMember(name) ? root[name] : kNull;
  };
  const int code = member("errorCode").isInt() ? member("errorCode").asInt()
                   : member("errCode").isInt() ? member("errCode").asInt()
                                               : 0;
  const std::string message = member("errorMsg").isString() ? member("errorMsg").asString()
                              : member("errMsg").isString() ? member("errMsg").asString()
                                                            : std::string();
  if (method == "webrtcLoadError" || method == "PageError" || method == "LiveError") {
    ZUZ_WARN("加载zaz页面失败, errCode:{}, msg:{}", code, message);
  } else if (method == "LocalError") {
    ZUZ_WARN("客户端插入zaz页面失败");
  } else {
    return {};
  }
  // Only the teacher's pages carry the class; a student's or an assistant's failing page is only reported.
  if (!IsTeacherStream(uid)) return {};
  ZUZ_CHECK_AS(AssertCheck, false, "the teacher's page failed");
  ForceDowngrade();
  using namespace Zuz::Report::Quality;
  AddNetWorkStatuSample({.module = QualityModule::LiveBroadcast,
                         .time = kReportAtOnce,
                         .level = kLevelNormal,
                         .state = kStateSuccess,
                         .cmd = "QuicklyLivingDowngradeToSDK",
                         .subCmd = method.toStdString(),
                         .resultCode = code,
                         .errMsg = message});
  return {};
}

int CQuicklyLivingCoreController::GetForceDowngradeCtxID() { return g_forceDowngradeTermid; }

void CQuicklyLivingCoreController::ResetForceFlag() { g_forceDowngradeTermid = 0; }

// Once per controller: the class restarts with new controllers, whose room entry sees the flag and asks for the SDK.
void CQuicklyLivingCoreController::ForceDowngrade() {
  if (std::exchange(m_bDowngraded, true)) return;
  g_forceDowngradeTermid = static_cast<int>(GetZuzContext()->GetContextID());
  UpdateLivingStreamsToLocalCache({}, kUpdateAll);
  Zuz::Core::ReStartClassRoom(g_forceDowngradeTermid);
}

ZUZ_REGISTER_CORE_CONTROLLER(CQuicklyLivingCoreController, IQuicklyLivingCoreController);
