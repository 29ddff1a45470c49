/*
 * Runs the life of one classroom, from the video room's entry to the release of its context.
 * Entering the room sends a heartbeat and starts the fetches that the class needs; the first
 * successful heartbeat answer announces that the entry is complete. Class-state pushes and
 * heartbeat data meet in ApplyClassState, which alone changes the stored state and announces only
 * real changes. Kick-outs and fatal entry failures ask the framework to end the class, while the
 * clean-up itself waits for the room's exit event. From then on m_exited keeps late events from
 * entering or ending the class again.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/classroom_controller.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/attend_sign_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5f.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

ZUZ_REGISTER_CORE_CONTROLLER(CUIClassRoomController, IUIClassRoomController);

namespace {

using Heartbeat = IClassRoomHeartbeatCoreController;
using VideoRoom = IVideoRoomCoreController;
namespace kick = quillon::im::s2c::msgtype0x210::submsgtype0x4f;
namespace state = quillon::im::s2c::msgtype0x210::submsgtype0x59;
namespace signup = quillon::im::s2c::msgtype0x210::submsgtype0x5f;

// These values are compared with the sub-command fields of the pushes, so they must match what the
// server sends.
enum ClassStateSubCommand : unsigned { kAttendClass = 1, kClassOver = 2 };
enum KickSubCommand : unsigned {
  kKickUser = 1,
  kKickAll = 2,
  kKickTimeOut = 3,
  kKickRoleChange = 4,
  kAgainstRules = 5
};
constexpr unsigned kCourseSignUp = 3;
constexpr char kCourseDetailPath[] = "/cgi-proxy/basic_info/get_course_detail_by_tid";

// The prefix before the server's wording, by sub-command.
QString KickPrefix(unsigned subCommand) {
  switch (subCommand) {
    case kKickUser:
      return "课堂被强制退出:";
    case kKickAll:
      return "课堂全员关闭:";
    case kKickTimeOut:
      return "课堂超时关闭:";
    case kKickRoleChange:
      return "角色变化,退出课堂:";
    // OnKickPush asks for a prefix only after KickWording has found a text, so it does not reach
    // this default.
    default:
      return {};
  }
}

// The pointer refers into the body and is valid only as long as the body is. Null means that the
// sub-command carries no wording known here.
const std::string* KickWording(const kick::MsgBody& body) {
  switch (body.uint32_sub_cmd()) {
    case kKickUser:
      return &body.msg_subcmd0x1_kick_user().str_wording();
    case kKickAll:
      return &body.msg_subcmd0x2_kick_all().str_wording();
    case kKickTimeOut:
      return &body.msg_subcmd0x3_kick_timeout().str_wording();
    case kKickRoleChange:
      return &body.msg_subcmd0x4_role_chg().str_wording();
    default:
      return nullptr;
  }
}

// Must cover the same sub-commands as KickWording: OnKickPush tests only the wording for null and
// then dereferences this result.
const std::string* KickCourse(const kick::MsgBody& body) {
  switch (body.uint32_sub_cmd()) {
    case kKickUser:
      return &body.msg_subcmd0x1_kick_user().str_course_abs_id();
    case kKickAll:
      return &body.msg_subcmd0x2_kick_all().str_course_abs_id();
    case kKickTimeOut:
      return &body.msg_subcmd0x3_kick_timeout().str_course_abs_id();
    case kKickRoleChange:
      return &body.msg_subcmd0x4_role_chg().str_course_abs_id();
    default:
      return nullptr;
  }
}

}  // namespace

void CUIClassRoomController::OnInitController() {
  Listen<VideoRoom::Evt_VideoRoomEnteredOrReEntered>([this] { OnVideoRoomEnter(); });
  Listen<VideoRoom::Evt_ClassVideoRoomEnterResult>(&CUIClassRoomController::OnEnterResult);
  Listen<VideoRoom::Evt_ExitRoom>([this] { OnExitRoom(); });
  Listen<Heartbeat::Evt_RoomStateUpdate>(&CUIClassRoomController::OnRoomStateUpdate);
  Listen<Heartbeat::Evt_KickOut>([this](const Heartbeat::Evt_KickOut& kickOut) { EndWithMessage(kickOut.msg); });

  // Pushes do not outlive their handler's controller.
  Zuz::Net::RegeditSCPushWithStoreSeq(
      this, "0x210_0x59", [this](const std::string& body, uint64_t storeSeq) { TakeClassStatePush(body, storeSeq); });
  Zuz::Net::RegeditSCPush(this, "0x210_0x4f", [this](const std::string& body) { OnKickPush(body); });
  Zuz::Net::RegeditSCPush(this, "0x210_0x5f", [this](const std::string& body) { OnSignUpPush(body); });
}

// A function that the business information does not name is enabled, and so is every function
// before that information arrives.
bool CUIClassRoomController::IsFuncEnabled(const QString& function) { return m_functions.value(function, true); }

bool CUIClassRoomController::IsSelfTeacher() {
  // 0 means that nobody holds the class, so it must not match a user whose own id reads as 0.
  return m_state.teacherUin != 0 && m_state.teacherUin == Zuz::Core::GetSelfTinyID();
}

// A good reply only announces that the request went through. The stored state stays as it is until
// a push or a heartbeat reports the running class.
void CUIClassRoomController::ClassBegin() {
  ZuzProto::ClassRoomProto::SendClassBeginProto(
      this, GetTermID(), [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
        // The reply may come after the controller is gone, hence the QPointer.
        quillon::im::cs::cmd0x3ab::RspBody reply;
        if (self && Zuz::Debug::CheckReply("上课", reply, code, cmd, body)) self->FireEvent(Evt_RequestBeginClassOK());
      });
}

// Works like ClassBegin: the state changes with the later push or heartbeat, not with this reply.
void CUIClassRoomController::ClassEnd() {
  ZuzProto::ClassRoomProto::SendClassEndProto(
      this, GetTermID(),
      [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
        quillon::im::cs::cmd0x3ab::RspBody reply;
        if (self && Zuz::Debug::CheckReply("下课", reply, code, cmd, body)) self->FireEvent(Evt_RequestClassOverOK());
      },
      0);
}

// Every entry of the room, also a re-entry after a break, tells the servers again that the user is in the class.
void CUIClassRoomController::OnVideoRoomEnter() {
  if (m_exited) return;
  // OnExitRoom sends the leave heartbeat only if this is set.
  m_enterRequested = true;
  if (IsForD12Class()) ZuzProto::ClassRoomProto::SendEnterClassRoom(this, 0, {});
  SendHeartbeat(Heartbeat::EUserOpt_EnterRoom);
  if (auto* speakMode = TryFindController<ISpeakModeCoreController>(); ZUZ_CHECK(speakMode))
    speakMode->FetchSpeakMode();
  if (auto* permissions = TryFindController<IPermissionSettingCoreController>(); ZUZ_CHECK(permissions))
    permissions->FetchPermissionSetting();
  // The business information is asked for again at each entry until a reply has been stored.
  if (m_businessInfo.isEmpty()) FetchBusinessInfo();
  // GetCid may have started this fetch already, so both the result and the pending flag are
  // tested.
  if (!m_detail && !m_detailRequested) FetchCourseDetail();
  preLoadCompoments();
}

void CUIClassRoomController::OnEnterResult(const VideoRoom::Evt_ClassVideoRoomEnterResult& result) {
  // A failure that is not fatal, or that another listener has marked as handled, does not end the
  // class.
  if (!result.bFatal || result.bHandled || m_exited) return;
  EndWithMessage(result.bizMsg.isEmpty() ? result.msg : result.bizMsg);
}

void CUIClassRoomController::SendHeartbeat(Heartbeat::EUserOpt opt) {
  auto* heartbeat = TryFindController<Heartbeat>();
  if (!ZUZ_CHECK(heartbeat)) return;
  // Enter and leave heartbeats share one answer handler. The leave heartbeat is sent after
  // m_exited is set, so its answer cannot pass for a completed entry.
  heartbeat->SendZuzClassRoomHeartBeat(
      opt, {this, [this](int code, const std::string&, const std::string&) { OnHeartbeatAnswer(code); }},
      /*isUserCall=*/true);
}

void CUIClassRoomController::OnHeartbeatAnswer(int code) {
  // The first success completes the entry, once. After a failure m_entered stays false, so the
  // heartbeat of a later re-entry can still complete it.
  if (code != 0 || m_entered || m_exited) return;
  m_entered = true;
  ZUZ_INFO("ClassRoom: entered term {}", GetTermID());
  FireEvent(Evt_EnterRoomComplete());
}

void CUIClassRoomController::OnRoomStateUpdate(const Heartbeat::Evt_RoomStateUpdate& update) {
  const Heartbeat::SClassInfo& info = update.classInfo;
  const ClassState state = ClassStateFromTexts(info.teauin, info.status, info.begintime);
  ApplyClassState(state.teacherUin, state);
}

void CUIClassRoomController::ApplyClassState(quint64 named, ClassState state) {
  // A running class that names no teacher keeps the known one. With teacher 7 stored, an update of
  // teacher 0 and begun becomes teacher 7 and begun. This must precede the comparison, or the
  // missing name would look like a change of teacher.
  if (state.teacherUin == 0 && state.begun) state.teacherUin = m_state.teacherUin;
  // Push and heartbeat often report the same state; the repeat ends here without an event.
  if (state == m_state) return;
  const bool teacherChanged = state.teacherUin != m_state.teacherUin;
  // Stored before anyone is told, so that GetTeacherUin and IsClassBegin already give the new
  // values during the calls below.
  m_state = state;
  if (teacherChanged) OnClassRoomTeacherChange(state.teacherUin);
  Evt_ClassStatePush event;
  // The event keeps what the update said apart from what holds now. If teacher 7 is stored and a
  // running class with a new begin time names nobody, uNewTeacherUin is 0 and uCurrentTeacherUin
  // is 7.
  event.uNewTeacherUin = named;
  event.uCurrentTeacherUin = named != 0 ? named : m_state.teacherUin;
  event.bClassBegin = m_state.begun;
  event.uBeginTime = m_state.beginTime;
  FireEvent(event);
}

bool CUIClassRoomController::IsOwnCourse(const std::string& courseText) const {
  // The id comes as text, and text that is not a number reads as 0.
  return QByteArray::fromStdString(courseText).trimmed().toULongLong() == GetTermID();
}

void CUIClassRoomController::TakeClassStatePush(const std::string& body, uint64_t storeSeq) {
  // After number 12, a push with 11 is dropped, while another 12 passes and ApplyClassState
  // discards it if it changes nothing. The heartbeat's data has no such number and does not come
  // through here.
  if (storeSeq < m_lastClassStateStoreSeq)
    return ZUZ_INFO("【上下课Push】忽略过时的上下课push(storeSeq = {})", storeSeq);
  m_lastClassStateStoreSeq = storeSeq;
  OnClassStatePush(body);
}

void CUIClassRoomController::OnClassStatePush(const std::string& body) {
  state::MsgBody push;
  if (!push.ParseFromString(body)) return ZUZ_ERROR("ClassRoom: unreadable class-state push");
  if (push.uint32_subcmd() == kAttendClass) {
    const auto& begun = push.msg_subcmd0x1_push_attendclass();
    if (!IsOwnCourse(begun.str_course_abs_id())) return ZUZ_WARN("ClassRoom: class-state push of another class");
    const quint64 beginTime = begun.uint32_class_time();
    return ApplyClassState(begun.uint64_uin(), {begun.uint64_uin(), true, beginTime});
  }
  if (push.uint32_subcmd() == kClassOver) {
    const auto& over = push.msg_subcmd0x2_push_classover();
    if (!IsOwnCourse(over.str_course_abs_id())) return ZUZ_WARN("ClassRoom: class-state push of another class");
    // The default state has no teacher, is not begun and has begin time 0. As it is not begun,
    // ApplyClassState does not fill in the old teacher.
    return ApplyClassState(0, {});
  }
  ZUZ_CHECK_AS(AssertCheck, false, "Invalid subcmd from push 0x210_0x59");
}

void CUIClassRoomController::OnKickPush(const std::string& body) {
  kick::MsgBody push;
  if (!push.ParseFromString(body)) return ZUZ_ERROR("ClassRoom: unreadable kick push");
  // This sub-command is handled apart from the others: it carries a text to show and a flag that
  // tells a mere warning from a removal.
  if (push.uint32_sub_cmd() == kAgainstRules) {
    const auto& rules = push.msg_subcmd0x5_against_rules();
    const QString text = QString::fromStdString(rules.str_show_text());
    if (!rules.bool_kick()) {
      Zuz::UIUtil::ShowMsgBoxAsync(nullptr, text, "警告");
      return;
    }
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, QString("课堂被强制退出:%1").arg(text), "提示");
    // The box above already shows the reason, so the class ends with an empty message.
    return EndWithMessage({});
  }
  const std::string* wording = KickWording(push);
  // An unknown sub-command is ignored. This test also guards the dereference of KickCourse below.
  if (!wording) return;
  if (!IsOwnCourse(*KickCourse(push))) return ZUZ_WARN("ClassRoom: kick push of another class");
  EndWithMessage(KickPrefix(push.uint32_sub_cmd()) + QString::fromStdString(*wording));
}

void CUIClassRoomController::OnSignUpPush(const std::string& body) {
  signup::MsgBody push;
  if (IsForD12Class() || !push.ParseFromString(body) || push.uint32_sub_cmd() != kCourseSignUp ||
      !push.has_msg_subcmd0x3_course_signup())
    return;
  // A "cid" that is missing or not a number reads as 0.
  const unsigned courseId = GetZuzContext()->GetExtData().value("cid").toUInt();
  if (push.msg_subcmd0x3_course_signup().uint32_course_id() == courseId) m_signedUp = true;
  Zuz::UIUtil::ShowToast("报名成功");
  Evt_OnSignUp event;
  event.bSignedUp = m_signedUp;
  FireEvent(event);
}

void CUIClassRoomController::FetchBusinessInfo() {
  // For other users the map stays empty, so IsFuncEnabled answers true for them.
  if (!IsForTeacherOrMgr()) return;
  ZuzProto::ClassRoomProto::GetUserBusinessInfo(this, static_cast<qint64>(Zuz::Core::GetSelfTinyID()),
                                                [self = QPointer(this)](int code, const QString& reply) {
                                                  if (self) self->OnBusinessInfo(code, reply);
                                                });
}

// {"result": {"<function>": true, ...}}; anything else leaves every function enabled.
void CUIClassRoomController::OnBusinessInfo(int code, const QString& reply) {
  if (code != 0) return ZUZ_WARN("ClassRoom: business information failed: {}", code);
  // Unreadable JSON, or a missing "result", gives an empty object here rather than a failure.
  const QJsonObject result = QJsonDocument::fromJson(reply.toUtf8()).object().value("result").toObject();
  // Cleared so that a function absent from the new reply goes back to enabled.
  m_functions.clear();
  for (auto entry = result.begin(); entry != result.end(); ++entry) {
    // Only real booleans count: {"a": false, "b": 0} disables a and leaves b enabled.
    if (entry->isBool()) m_functions[entry.key()] = entry->toBool();
  }
  // The raw reply is kept for GetTeacherBusinessInfo; once it is not empty, OnVideoRoomEnter stops
  // asking.
  m_businessInfo = reply;
  FireEvent(Evt_OnGetTeaBusinessInfoEnd());
}

// Does not wait: it gives 0 until the details are in, and starts a fetch if none is under way.
// After a failed fetch the next call therefore tries again.
unsigned CUIClassRoomController::GetCid() {
  if (m_detail) return m_detail->courseId;
  if (!m_detailRequested && !m_exited) FetchCourseDetail();
  return 0;
}

void CUIClassRoomController::FetchCourseDetail() {
  // Set before the request, so that an answer delivered during the call could still clear it.
  m_detailRequested = true;
  const QString url = Zuz::CourseSiteUrl(kCourseDetailPath);
  const bool sent =
      Zuz::Net::CallWebCGIPostVersion(this, url, QString("term_id=%1").arg(GetTermID()),
                                      [self = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
                                        if (self) self->OnCourseDetail(error.errorCode, reply);
                                      });
  if (!sent) {
    // No answer follows a request that was not sent, so the flag is cleared here, or no later
    // fetch would start.
    m_detailRequested = false;
    ZUZ_TRACE(ZUZ_LOG_ERROR, "call cgi \"get_course_detail_by_tid\" return false");
  }
}

void CUIClassRoomController::OnCourseDetail(int code, const QString& reply) {
  m_detailRequested = false;
  std::optional<CourseDetail> detail = code == 0 ? CourseDetailFromReply(reply) : std::nullopt;
  if (!detail) ZUZ_WARN("ClassRoom: course details of term {} failed: {} {}", GetTermID(), code, reply.left(200));
  // Stored before the event, so that its listeners can already read the course through the
  // getters.
  if (detail) m_detail = std::move(detail);
  // Only the first answer is announced, good or bad. If it failed, a later success is stored
  // without an event.
  if (std::exchange(m_detailAnswered, true)) return;
  Evt_OnGetClassInfoEndFirst event;
  event.bSuccess = m_detail.has_value();
  FireEvent(event);
}

// The teacher's sign-in window comes with the room, so that it opens at once when the class asks for it.
void CUIClassRoomController::preLoadCompoments() {
  if (IsForD12Class() || !IsForTeacherOrMgr()) return;
  // On a re-entry the window from the earlier entry is found, and no second one is made.
  if (GetZuzContext()->FindController(IUIAttendSignInWndForFerlinController::kName, {}, true)) return;
  // A build without the teacher's tools has no such window to make.
  if (!QFile::exists(IUIAttendSignInWndForFerlinController::xtml)) return;
  auto* windowController = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(AssertCheck, windowController, "IUIClassRoomWindowController")) return;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIAttendSignInWndForFerlinController::xtml, nullptr,
                                     windowController->GetWindow());
}

void CUIClassRoomController::EndWithMessage(const QString& message) {
  // m_exited is not set here: only the room's exit event sets it, in OnExitRoom.
  if (m_exited) return;
  ZUZ_INFO("ClassRoom: ending term {}: {}", GetTermID(), message);
  Zuz::Core::EndClassRoomWithMessage(static_cast<int>(GetTermID()), message);
}

void CUIClassRoomController::OnExitRoom() {
  // Set before the heartbeat and the window's end, so a repeated exit event does nothing.
  if (std::exchange(m_exited, true)) return;
  if (m_enterRequested) SendHeartbeat(Heartbeat::EUserOpt_ExitRoom);

  // Copied because the lambdas below may run when this controller no longer exists.
  const int termId = static_cast<int>(GetTermID());
  auto* windowController = TryFindController<IUIClassRoomWindowController>();
  QWidget* window = windowController ? windowController->GetWindow() : nullptr;
  if (!window) return Zuz::Core::FrameworkPrivite::OnEndClassRoom(termId);
  // The framework releases the context, and with it this controller, so the clean-up runs after the window's end.
  QObject::connect(window, &QObject::destroyed, qApp, [termId] {
    // The destroyed signal comes from inside the window's destructor. The zero timer lets that
    // finish and releases the context from the event loop. The connection's receiver is qApp, as
    // one bound to this controller would vanish with it.
    QTimer::singleShot(0, [termId] { Zuz::Core::FrameworkPrivite::OnEndClassRoom(termId); });
  });
  // Deletion waits for the event loop, so hiding takes the window off the screen at once.
  window->hide();
  window->deleteLater();
}
