// Loading the wrapper library, and the controller's own life.

#include <QCoreApplication>
#include <QLibrary>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/framework/edubase/base/library_loader.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr unsigned kWavoSdkKind = 2;
constexpr unsigned kBoxTimeoutMs = 1800000;

void ShowError(const QString& text, const QString& title) {
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, text, QObject::tr(title.toUtf8()), QObject::tr("确认"), {}, {},
                                       kBoxTimeoutMs);
}

}  // namespace

IZuzVideoRoom* CVideoRoomCoreController::s_pLastCreatedWavoSDKInst = nullptr;
IZuzVideoRoom* CVideoRoomCoreController::s_PLastCreatedPellixInst = nullptr;
int CVideoRoomCoreController::s_lastUserSDKType = -1;

CVideoRoomCoreController::CVideoRoomCoreController()
    : m_AVOperator(*this), m_qosFilter(this), m_videoLayer(this), m_videoLayerForCameraOnly(this), m_audioMixer(this) {}

CVideoRoomCoreController::~CVideoRoomCoreController() = default;

IZuzVideoRoom* CVideoRoomCoreController::InitSDKVideoRoom(unsigned sdkKind, unsigned sdkAppId) {
  // The library stays loaded when this object goes: the video room outlives every controller.
  QLibrary library;
  const auto platform = BaseLib::Base::GetPlatformType();
  if (sdkKind == kWavoSdkKind) {
    if (s_pLastCreatedWavoSDKInst) return s_pLastCreatedWavoSDKInst;
    // The bundle keeps its libraries in Frameworks/ beside bin/, without a folder for the build type.
    const QString path = QCoreApplication::applicationDirPath() + "/../Frameworks/libRivu.so";
    ZUZ_INFO("Load Rivu from:{}", path);
    BaseLib::Base::LoadDLL(library, path, {});
  } else {
    if (platform != ZUZ_PLATFORM_WINDOWS) {
      BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, "当前客户端不支持该课程类型。", tr("提示"), tr("确认"), {}, {},
                                           kBoxTimeoutMs);
      return nullptr;
    }
    if (s_PLastCreatedPellixInst) return s_PLastCreatedPellixInst;
    BaseLib::Base::LoadDLL(library, "VykZuzPellixWrapper", {});
  }

  if (!library.isLoaded()) {
    ShowError("程序文件丢失(avsdk)，请重新安装", "错误");
    return nullptr;
  }
  auto create = reinterpret_cast<decltype(&CreateZuzVideoRoom)>(library.resolve("CreateZuzVideoRoom"));
  if (!create) {
    ShowError("程序文件错误(CreateZuzVideoRoom)，请重新安装", "错误");
    return nullptr;
  }

  ZuzCreateRoomExtInfo info;
  info.isNewCloudType = Zuz::Core::IsClassRoomNewCloudType();
  info.sdkAppId = sdkAppId ? sdkAppId : static_cast<unsigned>(Zuz::Core::Ver_GetParloAppid());
  info.selfTinyId = Zuz::Core::GetSelfTinyID();
  info.logDir = Zuz::Debug::GetSDKLogFileDir();
  IZuzVideoRoom* room = create(this, &info);
  (sdkKind == kWavoSdkKind ? s_pLastCreatedWavoSDKInst : s_PLastCreatedPellixInst) = room;
  return room;
}

void CVideoRoomCoreController::OnInitController() {
  if (!IsForCloudDsktopAssist()) {
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] { EnterRoom(kEnterNormally, ExitRoom_CallbakcNull); });
    m_pNtpCheckTime = TryFindController<INtpCheckTimeCoreController>();
  }
  m_uControllerInitTick = Util::Time::GetTickCount64();
  m_bD12Class = IsForD12Class();
  m_bTeacherOrMgr = IsForTeacherOrMgr();
}

void CVideoRoomCoreController::OnUnInitController() {
  BaseLib::Base::EraseTimer(m_stateReportTimer);
  if (m_pGetVideoRoom_MaybeNull) m_pGetVideoRoom_MaybeNull->ClearCallback(this);
}

void CVideoRoomCoreController::OnContextWillDestory() {
  m_AVOperator.OnContextWillDestory();
  if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Entered) ExitRoom(true, ExitRoom_CallbakcNull);
}

quint64 CVideoRoomCoreController::GetTimeStayInRoom() {
  if (m_uControllerInitTick == 0) return 0;
  return (Util::Time::GetTickCount64() - m_uControllerInitTick) / 1000;
}

void CVideoRoomCoreController::GetRoomState(ZuzRoomStatParam* statistics) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull")) return;
  m_pGetVideoRoom_MaybeNull->Util_GetRoomStatParam(statistics);
}

unsigned CVideoRoomCoreController::GetAVSDKAppid() {
  if (m_enterSignExtInfo.sdkInfo.sdkAppId) return m_enterSignExtInfo.sdkInfo.sdkAppId;
  return static_cast<unsigned>(Zuz::Core::Ver_GetParloAppid());
}

bool CVideoRoomCoreController::IsUseingWavoSDK() {
  return !m_pGetVideoRoom_MaybeNull || m_pGetVideoRoom_MaybeNull->IsWavoSDK();
}

bool CVideoRoomCoreController::IsExitingOrExitedRoom() {
  const auto state = m_AVOperator.GetVideoRoomState();
  return state == CAVSdkOperator::AVRoom_Exiting || state == CAVSdkOperator::AVRoom_Exited;
}

void CVideoRoomCoreController::GetEnterRoomAuthToken(std::string& token, quint64& ttl, unsigned& term, quint64& time) {
  token = m_enterSignExtInfo.liveAuthToken;
  ttl = m_enterSignExtInfo.liveAuthTokenTtl;
  term = m_enterSignExtInfo.termId;
  time = m_enterSignExtInfo.receivedServerTime;
}

QString CVideoRoomCoreController::GetSelfUin() const {
  auto* login = TryFindController<ILoginCoreController>();
  if (!ZUZ_CHECK_AS(FaultCheck, login, "0")) return "0";
  return QString::number(login->GetCurrentLoginUin());
}

unsigned CVideoRoomCoreController::GetUserVolume(quint64 uin) {
  const auto found = m_mapUserVolume.find(uin);
  return found == m_mapUserVolume.end() ? 0 : found->second;
}

int CVideoRoomCoreController::GetUserNetQuality(quint64 uin) {
  const auto found = m_mapUserNetQuality.find(uin);
  return found == m_mapUserNetQuality.end() ? 0 : found->second;
}

ZUZ_REGISTER_CORE_CONTROLLER(CVideoRoomCoreController, IVideoRoomCoreController);
