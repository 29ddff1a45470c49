#include "lite/application/Brisa/util/core/classroom.h"

#include <QWidget>
#include <atomic>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/d12_course_info.h"
#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/quality_report.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/interfaces/web_kit.h"
#include "lite/application/Brisa/util/cmdline/watchdog.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/performance_track.h"
#include "lite/application/Brisa/util/misc/self_can_begin_class.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/controller_mgr.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Core {
namespace {

using BaseLib::Base::PostDelayInMainThread;
using Host = BaseLib::ICoreApplicationHost;

constexpr int kBusyCursorMs = 1500;
constexpr int kAfterOtherClassDelayMs = 2500;
constexpr int kCourseListRetryMs = 500;
constexpr int kShowDelayMs = 100;
constexpr int kMinimizeFirstPageDelayMs = 2000;
constexpr int kFlushDelayMs = 100;
constexpr int kReenterDelayMs = 200;
constexpr int kHideLoadingDelayMs = 2000;
constexpr quint64 kJustRestartedMs = 6000;
constexpr int kOffScreenLeft = -1000;
constexpr int kMinRestartWidth = 100;
constexpr unsigned kLoadingBackground = 0xFCFCFC;
constexpr QRect kClearedRect(QPoint(0, 0), QPoint(0, 0));

// What a deferred start needs in order to try again.
struct Entry {
  void Start() const { StartClassRoom(termId, from, type, extData, restart, rect ? &*rect : nullptr); }

  int termId;
  QString from;
  ClassRoomType type;
  QVariantMap extData;
  bool restart;
  std::optional<QRect> rect;
};

struct RestartClassRoomInfo {
  QVariantMap extData;
  QRect rect = kClearedRect;
  bool maximized = false;
  int termId = 0;  // 0 while no restart is pending.
  int loadingWindowId = 0;
  quint64 tick = 0;
};

ClassRoomType g_EnterRoomMode = kEnterAsServerSays;
RestartClassRoomInfo g_RestartingClassRoomInfo;
QString g_ExitClassMessage;
quint64 g_dwLastExitClassRoomTime = 0;
std::atomic<int> g_currentEnterClassForCrash = 0;

// Unlike the manager's own lookup, it reports nothing.
CZuzContext* FindClassRoom(int termId) {
  const auto classrooms = ZuzContextMgr::Instance()->getAllContext();
  const auto entry = classrooms.find(termId);
  return entry == classrooms.end() ? nullptr : entry->second;
}

int FirstClassRoomId() { return ZuzContextMgr::Instance()->getAllContext().begin()->first; }

QWidget* WindowOf(const CZuzContext* classroom) {
  auto* controller = classroom->TryFindController<IUIClassRoomWindowController>();
  return controller ? controller->GetWindow() : nullptr;
}

void NotifyTinyChannel(bool entered, int termId) {
  if (!FunctionSwitch::IsConfigEnableTiny()) return;
  auto* pTinyController = FindGlobalController<IInitTinyChannelCoreController>();
  if (ZUZ_CHECK(pTinyController)) pTinyController->NotifyClassRoomInfo(entered, termId);
}

void FireEnterOrEnd(bool entered, int termId) {
  Event::Evt_EnterOrEndClassRoom event;
  event.termId = termId;
  event.entered = entered;
  if (const CCoreControllerBase* global = GetGoloableController()) global->FireEvent(event);
}

void StoreOrRestoreExtData(Entry& entry) {
  const QString key = ClassParamSettingKey(entry.termId);
  if (!entry.extData.isEmpty()) return BaseLib::Base::SetConfig(key, entry.extData, true);

  BaseLib::Base::GetConfig(key, entry.extData, true);
  if (entry.extData.isEmpty() || entry.restart) return;
  // These described the earlier lesson.
  for (const char* stale : {"class_begin_time", "class_end_time", "csid"}) entry.extData[stale] = 0;
}

// Empty when the server must be asked.
std::optional<bool> EntersAsTeacher(ClassRoomType type) {
  if (type == kEnterAsStudent) return false;
  if (type == kEnterAsTeacher || g_EnterRoomMode == kEnterAsTeacher) return true;
  if (g_EnterRoomMode == kEnterAsServerSays) return std::nullopt;
  ZUZ_CHECK(g_EnterRoomMode == kEnterAsStudent);
  return false;
}

void StartWhenRoleIsKnown(const Entry& entry) {
  Misc::GetSelfCanBeginClass(entry.termId, 0, [entry = entry](unsigned, bool mayBegin) mutable {
    entry.type = mayBegin ? kEnterAsTeacher : kEnterAsStudent;
    entry.Start();
  });
}

void OfferToLeaveOpenClass(const Entry& entry) {
  if (const CZuzContext* same = FindClassRoom(entry.termId)) {
    if (QWidget* window = WindowOf(same)) {
      window->showNormal();
      window->raise();
    }
    UIUtil::ShowMsgBoxAsync(nullptr, QObject::tr("你已经在这个教室里了"));
    return;
  }
  const auto answer = UIUtil::ShowMsgBoxDoModel_UnSafe(
      nullptr, QObject::tr("上一个教室还没退出，是否退出上一个教室再进入？"), {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO);
  if (answer != CZuzMsgBoxWidget::ZuzMsgBox_IDYES) return;
  // The class may have ended while the question was open.
  if (IsInClassRoom()) EndClassRoom(FirstClassRoomId());
  PostDelayInMainThread(GetGoloableController(), kAfterOtherClassDelayMs, [entry] { entry.Start(); });
}

// Adds the course id to an entry that came without data. False while the course list is still loading.
bool LookUpCourse(Entry& entry) {
  auto* courses = IsAppForD12() ? nullptr : FindGlobalController<ICourseListCoreController>();
  if (!courses) return true;
  const bool wantsId = entry.extData.isEmpty() && !entry.restart;
  if (const auto* course = courses->GetCourseInfo(entry.termId)) {
    if (wantsId) entry.extData["cid"] = course->course_short_old_ID;
    return true;
  }
  if (courses->IsFetchingList()) return false;

  QString lastKnown;
  BaseLib::Base::GetStringConfig(zuzSprintfSafeFmt("termid_cid_map_{}", entry.termId), lastKnown, false);
  if (wantsId && !lastKnown.isEmpty()) entry.extData["cid"] = lastKnown.toUInt();
  ZUZ_WARN("进入没有报名该课程");
  return true;
}

CZuzContext* CreateContext(const Entry& entry, bool teacher) {
  const auto edition = IsAppForD12() ? CZuzContext::kD12 : CZuzContext::kCourse;
  const auto role = teacher ? CZuzContext::kTeacherOrMgr : CZuzContext::kStudent;
  auto* context = new CZuzContext(GetGolobalContext(), entry.termId, edition | role);
  context->SetExtData(entry.extData);

  CZuzContext::ContextExtInfo& info = context->GetMiutableContextExtInfoStruct();
  info.nTermID = entry.termId;
  const unsigned mode = entry.extData.value("course_mode").toUInt();
  if (ZUZ_CHECK(mode == CZuzContext::kOrdinaryClass || mode == CZuzContext::kStudyGroup ||
                mode == CZuzContext::kLocalOnlineSchool)) {
    info.nClassRoomType = mode;
  }
  ZuzContextMgr::Instance()->RegContext(entry.termId, context);
  FrameworkPrivite::OnAddClassRoomCoreControllers(context);
  return context;
}

struct WindowDescription {
  const char* resource;
  Host::ZuzWidgetType style = Host::EWT_LightStyled;
};

WindowDescription DescriptionFor(const CZuzContext& classroom) {
  const unsigned mode = classroom.GetClassRoomType();
  if (classroom.IsForTeacherOrMgr()) {
    if (!classroom.IsForD12()) return {":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui"};
    if (mode != CZuzContext::kLocalOnlineSchool) return {":/ForD12/LiveClassRoom/Teacher/TeacherClassRoomWin.ui"};
    return {"://ForD12/LiveClassRoom/Teacher/StudyGroup/TeacherClassRoomWithStudyGroupWin.ui"};
  }
  if (!classroom.IsForD12()) return {":/ForZuz/LiveClassRoom/Student/educlassroomforstu.ui"};
  if (mode == CZuzContext::kOrdinaryClass) return {":/res/ui/classroom/educlassroomforstu.ui"};
  return {":/ForD12/LiveClassRoom/Student/StudyGroup/StudyGroupClassRoomWindowController.ui", Host::EWT_BlueStyled};
}

QWidget* CreateWindow(const CZuzContext& classroom) {
  const WindowDescription description = DescriptionFor(classroom);
  QWidget* window = nullptr;
  CreateGFObjectInContext(classroom.GetContextID(), description.resource, &window);
  if (window && GetApplicationHost()) GetApplicationHost()->OnZuzWidgetCreate(window, description.style);
  return window;
}

void PlaceAndShow(QWidget* window, const QRect* rect) {
  if (rect) {
    window->move(rect->topLeft());
    window->setBaseSize(rect->size());
  } else if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) {
    window->setProperty("full_screen", true);
  }
  PostDelayInMainThread(nullptr, kShowDelayMs, [qPointerWin = QPointer(window), placed = rect != nullptr] {
    ZUZ_REQUIRE(qPointerWin);
    qPointerWin->showNormal();
    if (placed && std::exchange(g_RestartingClassRoomInfo.maximized, false)) qPointerWin->showMaximized();
  });
}

void MinimizeFirstPageIfStillIn(int termId) {
  const CZuzContext* classroom = FindClassRoom(termId);
  auto* room = classroom ? classroom->TryFindController<IVideoRoomCoreController>() : nullptr;
  auto* firstPage = FindGlobalController<IUIFirstPageWndController>();
  if (room && firstPage && !room->IsExitingOrExitedRoom()) firstPage->ShowOrHide(true);
}

void AnnounceEntry(const Entry& entry, bool teacher) {
  ZUZ_INFO("Core:进入课堂:termid:{};uin:{};d12:{}", entry.termId, GetSelfTinyID(), IsAppForD12());
  const CCoreControllerBase* global = GetGoloableController();
  if (!entry.from.isEmpty())
    DataReport::CReport("StartClassFrom").Str(1, entry.from).Val(1, teacher).Val(2, entry.type).Submit(global);

  if (!IsAppForD12()) {
    IUIZuzWebKitControllerBase::Evt_ZuzCallWebPageFunction event;
    event.strFunctionName = "ZuzClassRoomEnterNotify";
    event.strCallParam = QString::number(entry.termId);
    if (global) global->FireEvent(event);
  } else if (auto* courses = FindGlobalController<IK12InquireTeacherAndCourseInfoCoreController>()) {
    courses->GetCourseInfoWhenStartClassRoom(entry.termId);
  } else {
    ZUZ_ERROR("Teacher start class but IK12InquireTeacherAndCourseInfoController not ready");
  }

  auto* pRualityReport = FindGlobalController<IZuzQualityReportCoreController>();
  if (ZUZ_CHECK(pRualityReport)) pRualityReport->SetUserTypeAndTermid(entry.termId, teacher ? 1 : 2);
}

CZuzContext* OpenClassRoom(const Entry& entry, bool teacher, const QRect* rect) {
  VykZuzProto::NotifyNoResponseMaybeLonger();
  Debug::TrackPerformanceStart(Debug::PerformaceKey_ClassMainWndCreateToShow);
  CZuzContext* context = CreateContext(entry, teacher);
  QWidget* ptrWinContent = CreateWindow(*context);
  ZUZ_REQUIRE(ptrWinContent, context);

  PlaceAndShow(ptrWinContent, rect);
  context->SetContextMainWnd(ptrWinContent);
  if (!IsAppForD12Teacher()) {
    PostDelayInMainThread(GetGoloableController(), kMinimizeFirstPageDelayMs,
                          [termId = entry.termId] { MinimizeFirstPageIfStillIn(termId); });
  }
  AnnounceEntry(entry, teacher);
  g_currentEnterClassForCrash = entry.termId;
  FireEnterOrEnd(true, entry.termId);
  return context;
}

// A loading window covers the place until the new classroom window is there.
void RememberPlace(const QWidget* window) {
  RestartClassRoomInfo& restart = g_RestartingClassRoomInfo;
  restart.rect = kClearedRect;
  if (!window) return;
  restart.maximized = window->isMaximized();
  const QRect frame = window->frameGeometry();
  if (frame.left() < kOffScreenLeft || frame.width() < kMinRestartWidth) return;
  restart.rect = frame;
  restart.loadingWindowId =
      UIUtil::LoadingWnd::ShowLoadingWnd(frame, QObject::tr("请稍候..."), kLoadingBackground, false);
}

// Entering asks through the global controller that saw the class end. Once that is gone, as at logout or exit, the
// class is not entered again, but the restart still ends.
void ReenterRestartedClass(const QPointer<CCoreControllerBase>& global) {
  const RestartClassRoomInfo restart = g_RestartingClassRoomInfo;
  if (global && !IsExitingApp()) {
    StartClassRoom(restart.termId, {}, kEnterAsServerSays, restart.extData, true,
                   restart.rect.isValid() ? &restart.rect : nullptr);
  }
  if (const int id = restart.loadingWindowId) {
    PostDelayInMainThread(nullptr, kHideLoadingDelayMs, [id] { UIUtil::LoadingWnd::HideLoadingWnd(id); });
  }
  g_RestartingClassRoomInfo.termId = 0;
}

}  // namespace

CZuzContext* StartClassRoom(int termId, const QString& from, ClassRoomType type, QVariantMap extData, bool restart,
                            const QRect* rect) {
  UIUtil::BusyCorsor::BusyForTimeMS(kBusyCursorMs);
  BaseLib::Debug::NotifyLogMaybeMany();
  Entry entry{termId, from, type, std::move(extData), restart, rect ? std::optional(*rect) : std::nullopt};
  StoreOrRestoreExtData(entry);
  if (termId == 0) {
    UIUtil::ShowToast(QObject::tr("进入教室失败,\u00a0无效参数。请稍后重试(042-108.6)"));
    ZUZ_ERROR("Core: StartClassRoom 传入termid为0");
    return nullptr;
  }
  NotifyTinyChannel(true, termId);

  const std::optional<bool> teacher = EntersAsTeacher(type);
  if (!teacher) {
    StartWhenRoleIsKnown(entry);
    return nullptr;
  }
  ZUZ_LOG("core", "StartClassRoom:courseid:{}, d12:{}, teacher:{}", termId, IsAppForD12(), *teacher);
  if (IsInClassRoom()) {
    OfferToLeaveOpenClass(entry);
    return nullptr;
  }
  if (!IsTinyOrJorumConnected()) {
    UIUtil::ShowMsgBoxAsync(nullptr, QObject::tr("您还没有登录，请先登录后再进入课堂。"));
    return nullptr;
  }
  if (!LookUpCourse(entry)) {
    UIUtil::ShowToast("请稍候,正在进入房间(等待获取课程信息)");
    PostDelayInMainThread(nullptr, kCourseListRetryMs, [entry] { entry.Start(); });
    return nullptr;
  }
  return OpenClassRoom(entry, *teacher, rect);
}

void ChangeStartClassRoomMode(ClassRoomType type) { g_EnterRoomMode = type; }

void EndClassRoom(int termId) {
  if (termId == 0 || termId == GetGolobalContextID()) return ZUZ_FAULT();
  g_currentEnterClassForCrash = 0;
  ZUZ_INFO("Core:即将关闭课堂:termid:{}", termId);
  const CZuzContext* classroom = FindClassRoom(termId);
  if (auto* room = classroom ? classroom->TryFindController<IVideoRoomCoreController>() : nullptr)
    room->ExitRoom(true, [](int) {});
  NotifyTinyChannel(false, termId);
  PostDelayInMainThread(nullptr, kFlushDelayMs, [] { BaseLib::Base::SyncConfig(/*posted=*/true); });
}

void EndClassRoomWithMessage(int termId, const QString& message) {
  g_ExitClassMessage = message;
  ZUZ_INFO("Core:即将关闭课堂:msg:{}", message);
  EndClassRoom(termId);
}

void EndAllClassRoom() {
  for (const auto& [id, context] : ZuzContextMgr::Instance()->getAllContext()) EndClassRoom(id);
}

bool ReStartClassRoom(int termId) {
  ZUZ_INFO("Core:ReStartClassRoom 即将关闭课堂:termid:{}", termId);
  const CZuzContext* classroom = FindClassRoom(termId);
  ZUZ_REQUIRE(classroom, false);
  RememberPlace(WindowOf(classroom));
  if (CZuzControllerMgr* controllers = classroom->GetControllerMgr();
      ZUZ_CHECK_AS(FaultCheck, controllers, "m_controllerMgr")) {
    controllers->FireZuzControllerNotify<CCoreClassControllerBase>(
        &__CCoreClassControllerBaseImpl__::OnWillRestartClassRoom, 0);
  }
  g_RestartingClassRoomInfo.tick = Util::Time::GetTickCount64();
  g_RestartingClassRoomInfo.termId = termId;
  g_RestartingClassRoomInfo.extData = classroom->GetExtData();
  EndClassRoom(termId);
  return true;
}

bool IsJustRestartClassRoom() {
  return Util::Time::GetTickCount64() - g_RestartingClassRoomInfo.tick < kJustRestartedMs;
}

int CurrentEnterClassForCrash() { return g_currentEnterClassForCrash; }

namespace FrameworkPrivite {

void OnAddClassRoomCoreControllers(CZuzContext* context) {
  for (const char* interfaceName :
       {"IVideoRoomCoreController", "IReliablePushCheckCoreController", "IRequestPullVideoViewCoreController"}) {
    AddCoreController(context, interfaceName);
  }
  RaiseAppCoreEvent(Host::ACE_ClassRoomControllersAdded, QVariant::fromValue(context));
}

void OnEndClassRoom(int termId) {
  DoReleaseContextFun(termId);
  ZUZ_INFO("Core: OnEndClassRoom:termid:{} next restart:{}", termId, g_RestartingClassRoomInfo.termId);
  if (!g_ExitClassMessage.isEmpty())
    UIUtil::ShowMsgBoxAsync(nullptr, std::exchange(g_ExitClassMessage, {}), "退出教室提示");
  if (g_RestartingClassRoomInfo.termId != 0) {
    return PostDelayInMainThread(nullptr, kReenterDelayMs,
                                 [global = QPointer(GetGoloableController())] { ReenterRestartedClass(global); });
  }

  auto* firstPage = FindGlobalController<IUIFirstPageWndController>();
  ZUZ_REQUIRE(firstPage);
  firstPage->ShowOrHide(false);
  firstPage->MinimizeOrRestoreWnd(false);
}

void DoReleaseContextFun(int termId) {
  g_dwLastExitClassRoomTime = QDateTime::currentMSecsSinceEpoch();
  ZuzContextMgr::Instance()->UnRegContext(termId);
  FireEnterOrEnd(false, termId);
}

bool ReStartCurrentClassRoom() { return IsInClassRoom() && ReStartClassRoom(FirstClassRoomId()); }

quint64 GetLastExitClassRoomTime() { return g_dwLastExitClassRoomTime; }

}  // namespace FrameworkPrivite
}  // namespace Zuz::Core
