// The shared core of hands-up: the push, the merge of lists, the room state and the class state.

#include <json/json.h>
#include <QCryptographicHash>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/report/common_quality_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

// Turns what the service says about hands-up into the controller's state, window calls and events,
// for teacher and student alike. A push is parsed once and its sub-messages are applied in order:
// room state first, because the user list stamps it on its entries. Polled and pushed lists meet
// in one merge, which compares them with what the video list window shows, drops unchanged or
// outdated entries, calls the role's handler for the rest and fires one event. The start and end
// of class drive the polling and the clearing of the stage. The window's details are thus the
// baseline for deciding what is new.
ZUZ_REGISTER_CORE_CONTROLLER(CHandsUpV2CoreController, IHandsUpV2CoreController);

namespace {

using namespace zuz_handup;
namespace srv = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;

constexpr int kRefreshButtonDelayMs = 5000;
constexpr int kPollPeriodSeconds = 10;
// A length in characters, not a number: both a missing id, which becomes empty text, and a bare
// "0" fall below it.
constexpr int kShortestUin = 2;
constexpr quint64 kLargestShortUin = 4294967295ull;

// Active means anything from applying to leaving the stage. A refusal counts as inactive, so a
// polled user who refused is treated like one who is absent from the list.
bool IsActive(int state) { return state != UHS_USER_STATE_UNKONW && state != UHS_UNOPT && state != UHS_REFUSED; }

// Empty or non-numeric text gives 0, which the merge treats as older than any positive time
// already shown.
qint64 TimeOf(const std::string& text) { return text.empty() ? 0 : QByteArray::fromStdString(text).toLongLong(); }

}  // namespace

// Hashes the decimal digits as text, so 12345 is hashed as five characters and not as a binary
// integer. The hex stays lower case because the merge compares it exactly with the service's
// value.
QString ZuzHandupV2::getUinMd5(quint64 uin) {
  return QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(uin), QCryptographicHash::Md5).toHex());
}

QString CHandsUpV2CoreController::strGetStuHandupState(int state, bool english) {
  // The bounds protect the table below, which is indexed by the enum's number. Its texts must
  // therefore keep the enum's order, and a new state needs both a text and a new upper bound.
  if (state < UHS_USER_STATE_UNKONW || state > UHS_REFUSED) return "未定义状态";
  if (english) return QString::fromStdString(User_Handup_State_Name(static_cast<User_Handup_State>(state)));
  static const char* const kTexts[] = {
      "未知状态", "非举手状态", "举手申请中，等待老师同意", "等待学生上台中", "上台中", "等待学生下台", "学生拒绝上台"};
  return kTexts[state];
}

void CHandsUpV2CoreController::OnInitController() {
  Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(
      this, "0x210_0x32c8", [this](const std::string& body, uint64_t, uint64_t, const ZuzProtoParse::PushExtInfo& ext) {
        OnHandupPush(body, ext.traceId);
      });
  Listen<IVideoRoomCoreController::Evt_AVStateChange>(&CHandsUpV2CoreController::StuSelfRefreshDevState);
  Listen<IUIClassRoomController::Evt_ClassStatePush>(
      [this](const IUIClassRoomController::Evt_ClassStatePush& push) { OnClassStatePush(push.bClassBegin); });
  if (IsForStudent()) BaseLib::Base::PostDelayInMainThread(this, kRefreshButtonDelayMs, [this] { AddRefreshButton(); });

  m_strSelfHeadUrl = Zuz::Core::GetSelfHeadUrl();
  m_strSelfNickName = Zuz::Core::GetSelfNickName();
  // Students' lists are keyed by this hash, so the merge needs it to recognise the own entry when
  // no plain id is given.
  m_strSelfUinMd5 = ZuzHandupV2::getUinMd5(Zuz::Core::GetSelfTinyID());
  m_eSelfState = UHS_USER_STATE_UNKONW;
  m_bSelfMicOpen = false;
  m_bSelfCameraOpen = false;
}

// The output is overwritten in either case; only a true result means that it holds a fetched
// configuration.
bool CHandsUpV2CoreController::GetHandupV2ButtonStatus(RoomRollCallCfg& cfg) {
  cfg = m_rollCallCfg;
  return m_bRollCallCfgFetched;
}

unsigned CHandsUpV2CoreController::GetUserUidType(quint64 uin) const {
  // The merge fills this map from lists keyed by plain id, even with entries it then drops as
  // unchanged or outdated.
  if (const auto entry = m_mapHandupInfo.find(uin); entry != m_mapHandupInfo.end())
    return entry->second.uid_info().uid_type();
  // Only ids beyond 32 bits are logged: 4294967295 passes silently, 4294967296 does not. Both
  // still get type 0.
  if (uin > kLargestShortUin) ZUZ_TRACE(ZUZ_LOG_ERROR, "用户{} 拿不到Uid_type,填默认0，后台兼容", uin);
  return 0;
}

void CHandsUpV2CoreController::SetCommonRequestHead(AuthHeadInfo* head) const {
  if (!ZUZ_ASSERT(head)) return;
  head->set_srvappid(Zuz::Core::GetBizAVEvnAppid());
  head->set_roomid(GetTermID());
}

int CHandsUpV2CoreController::CallerCode(const Zuz::Debug::ReplyCheck& check) {
  constexpr int kNoReply = 255;
  return check.result == Zuz::Debug::kProtoRequestFailed ? kNoReply : check.result;
}

// Free hands-up counts as on too, so callers need not tell the two modes apart.
bool CHandsUpV2CoreController::RoomHandsUpOn() const {
  const Room_Handup_State state = m_roomCfg.handup_conf_info().room_handup_state();
  return state == HS_HANDUPING || state == HS_FREE_HANDUPING;
}

// The result can be null even with creation requested, so callers must check it. Without creation
// this is a plain lookup that leaves the user interface alone.
IUIHandsUpV2VideoListWinController* CHandsUpV2CoreController::VideoListWindow(bool create) const {
  auto* window = TryFindController<IUIHandsUpV2VideoListWinController>();
  if (window || !create) return window;
  QWidget* created = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIHandsUpV2VideoListWinController::xtml, &created);
  // The new widget is not the controller, so the controller is looked up again once the window has
  // been built.
  return TryFindController<IUIHandsUpV2VideoListWinController>();
}

// Another room's sub-message is reported and ends the push.
bool CHandsUpV2CoreController::IsOtherRoom(quint64 roomId, const char* subCommand, const std::string& traceId) {
  if (roomId == 0 || roomId == GetTermID()) return false;
  ReportRoomMismatch(roomId, subCommand, traceId);
  return true;
}

void CHandsUpV2CoreController::ReportRoomMismatch(quint64 roomId, const char* subCommand, const std::string& traceId) {
  // The parameter holds the pushed room, then the own one: a push for room 7 received in room 9 is
  // reported as "7|9".
  Zuz::Report::Quality::AddNetWorkStatuSampleForClientWeb({.module = Zuz::Report::Quality::QualityModule::Push,
                                                           .time = Zuz::Report::Quality::kReportBatched,
                                                           .level = Zuz::Report::Quality::kLevelNormal,
                                                           .state = Zuz::Report::Quality::kStateFailure,
                                                           .cmd = "0x32c8",
                                                           .subCmd = subCommand,
                                                           .traceId = traceId,
                                                           .errMsg = "pushWithErrTermid",
                                                           .param = fmt::format("{}|{}", roomId, GetTermID())});
  ZUZ_CHECK_AS(AssertCheck, false, "hands-up push of another room");
}

void CHandsUpV2CoreController::OnHandupPush(const std::string& body, const std::string& traceId) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, classroom, "IUIClassRoomController")) return;
  const quint64 teacher = classroom->GetTeacherUin();
  const quint64 self = Zuz::Core::GetSelfTinyID();

  ZuzRoomHandupPushMsgBody push;
  if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "ParseFromString(push)")) return;
  // One time serves the sub-messages that take one, so user states from the same push are equally
  // old.
  const qint64 pushTime = TimeOf(push.push_time());

  if (push.has_subcmd0x1_room_state()) {
    const auto& room = push.subcmd0x1_room_state();
    if (IsOtherRoom(room.roomid(), "1", traceId)) return;
    // Stored before the notification, which reads the member, and before the user list, whose
    // entries record whether hands-up is on.
    m_roomCfg = room.room_cfg();
    NotifyRoomHandsStateChangeByCurrentRoomCfg();
  }
  // An empty list used to end the push here, and so dropped the own control information that came with it.
  if (push.has_subcmd0x2_user_handupinfo()) {
    const auto& users = push.subcmd0x2_user_handupinfo();
    if (IsOtherRoom(users.roomid(), "2", traceId)) return;
    // This list is merged as a teacher's list, keyed by plain user id rather than by hash.
    if (!users.uinfo().empty()) NotifyStudentsStateChanged(users.uinfo(), pushTime, true, kPushed, traceId);
  }
  if (push.has_subcmd0x3_user_ctlinfo()) {
    const auto& control = push.subcmd0x3_user_ctlinfo();
    if (IsOtherRoom(control.roomid(), "3", traceId)) return;
    StuSelfHandUserCtlInfo(control.user_ctlinfo(), pushTime);
  }
  // The remaining sub-messages are for everybody but the teacher. Control information comes before
  // this return and so is handled for the teacher as well.
  if (self == teacher) return;
  if (push.has_subcmd0x4_user_info_change()) StuHandle0x32c8Subcmd0x4(push, pushTime, traceId);
  if (push.has_subcmd0x5_room_streams()) {
    auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
    if (ZUZ_CHECK_AS(AssertCheck, quickLive, "quicklyLivingCtl"))
      quickLive->Handle0x32c8Subcmd0x5_WhenQuicklyLivingMode(push);
  }
}

void CHandsUpV2CoreController::NotifyStudentsStateChanged(
    const google::protobuf::RepeatedPtrField<UserHandupInfo>& list, qint64 updateTime, bool forTeacher,
    ListSource source, const std::string& traceId) {
  Evt_ZuzUserHandsUpV2StateChange event;
  event.forTeacher = forTeacher;
  std::set<QString> polledKeys;
  // Created up front, so that the handlers called below can find it even for the first user on
  // stage.
  IUIHandsUpV2VideoListWinController* window = VideoListWindow(true);
  const QString selfUin = QString::number(Zuz::Core::GetSelfTinyID());
  const char* side = forTeacher ? "老师" : "学生";
  const char* via = source == kPolled ? "轮询到" : "收到push";

  for (const UserHandupInfo& entry : list) {
    ZuzUserStateChange change;
    change.state = entry.user_stateinfo().user_handup_state();
    change.uin = entry.uid_info().has_uid() ? QString::number(entry.uid_info().uid()) : QString();
    change.uinMd5 = QString::fromStdString(entry.uid_info().uid_md5());
    change.optReason = QString::fromStdString(entry.user_stateinfo().opt_reason());
    // The empty check keeps an entry without a hash from matching an own hash that is itself still
    // empty.
    change.isSelf = change.uin == selfUin || (!change.uinMd5.isEmpty() && change.uinMd5 == m_strSelfUinMd5);
    change.micOpen = entry.user_stateinfo().handupext_state().mic_state() == DEV_OPEN;
    change.cameraOpen = entry.user_stateinfo().handupext_state().camera_state() == DEV_OPEN;
    change.roomHandsUpOn = RoomHandsUpOn();
    change.baseInfo = entry.user_baseinfo();
    change.updateTime = updateTime;
    // The window's tiles are looked up by this key: the plain id in a teacher's list, the hash in
    // a student's. Mixing them would make shown users look absent.
    const QString key = forTeacher ? change.uin : change.uinMd5;

    if (forTeacher) {
      // An entry without a user id used to end the list, so that a poll took everyone after it off the stage.
      if (change.uin.size() < kShortestUin) {
        ZUZ_CHECK_AS(AssertCheck, false, "hands-up entry without a user id");
        continue;
      }
      m_mapHandupInfo[entry.uid_info().uid()] = entry;
    }
    // Recorded before the checks below skip anything. An unchanged or outdated entry still proves
    // that the user is in the service's list; recorded later, it would get the user removed at the
    // end.
    if (source == kPolled && IsActive(change.state)) polledKeys.insert(key);

    stuHandupDetials shown;
    const bool inWindow = window && window->GetHandDetailInViewByUin(key, shown);
    if (inWindow) {
      // Only state and devices count; a newer time alone changes nothing and leaves the shown time
      // as it was.
      if (shown.state == change.state && shown.micOpen == change.micOpen && shown.cameraOpen == change.cameraOpen)
        continue;
      // Equal times pass: with 1000 shown, a differing entry of 1000 is applied and one of 999 is
      // dropped. This keeps a late poll from undoing a newer push.
      if (change.updateTime < shown.updateTime) {
        ZUZ_INFO(
            "视频举手 {} {} uin：{}，uinmd5 {},过期不使用 当前时间是{}，更新时间是{} 房间举手状态是{}, "
            "用户举手状态是：{}，麦克风{}， 摄像头{}",
            side, via, change.uin, change.uinMd5, shown.updateTime, change.updateTime,
            static_cast<int>(m_roomCfg.handup_conf_info().room_handup_state()),
            strGetStuHandupState(change.state, false), change.micOpen, change.cameraOpen);
        continue;
      }
    } else if (!IsActive(change.state)) {
      // A polled inactive user who is not shown needs no work. A pushed one goes on, since a
      // refusal may still have to reach the teacher's handler.
      if (forTeacher && source == kPolled) continue;
      if (!forTeacher && !change.isSelf) continue;
      if (!forTeacher) ZUZ_CHECK_AS(AssertCheck, false, "own inactive entry in a list");
    }

    ZUZ_INFO("视频举手 {} {} uin：{}，uinmd5 {}, 房间举手状态是{}, 用户举手状态是：{}，麦克风{}， 摄像头{}", side, via,
             change.uin, change.uinMd5, static_cast<int>(m_roomCfg.handup_conf_info().room_handup_state()),
             strGetStuHandupState(change.state, false), change.micOpen, change.cameraOpen);
    event.changes.push_back(change);
    if (forTeacher) {
      // Applications and unknown states are not reported, nor is an ending for somebody whose
      // shown state was 0. A refusal after an invitation was shown is reported, with the new and
      // the old state in its name.
      const bool reported = change.state != UHS_USER_STATE_UNKONW && change.state != UHS_APPLYING &&
                            !((change.state == UHS_UNOPT || change.state == UHS_REFUSED) && shown.state == 0);
      if (reported) {
        Json::Value data;
        data["optusers"] = change.uin.toStdString();
        data["traceid"] = traceId;
        data["openMic"] = change.micOpen;
        data["openCarmera"] = change.cameraOpen;
        ReportLivePlay("teaReciveStu_" + strGetStuHandupState(change.state, true) + "_from_" +
                           strGetStuHandupState(shown.state, true),
                       data);
      }
      // Runs before the event is fired, so listeners see the state the handlers left behind.
      TeaHandleHandStateChange(change.state, change.uin, change.baseInfo, change.optReason);
    } else if (change.isSelf) {
      // The own state arrives with the control information.
      ZUZ_CHECK_AS(AssertCheck, false, "own entry in another user's list");
    } else {
      StuHandleHandStateChange(change.state, change.uinMd5);
    }
  }
  // One event carries all accepted changes of the list; a list that brought nothing new fires
  // none.
  if (!event.changes.empty()) FireEvent(event);

  // Only a poll is taken as the complete list. Absence from a push means nothing, so it must not
  // remove anybody.
  if (source != kPolled) return;
  std::set<QString> shownKeys;
  if (ZUZ_CHECK_AS(AssertCheck, window, "video list window")) window->GetUinSetInHandupViewList(shownKeys);
  // Walks a separate set of keys, so removing tiles does not disturb the loop.
  for (const QString& key : shownKeys) {
    // The own tile is spared under either form of the key; leaving the stage oneself is handled
    // through the control information.
    if (polledKeys.contains(key) || key == selfUin || key == m_strSelfUinMd5) continue;
    ZUZ_INFO("视频举手 轮询到{}在举手view列表但不在后台的handuplist中，将该用户移除", key);
    window->RemoveHandsupVideoRender(key, true, true, {});
  }
}

void CHandsUpV2CoreController::NotifyRoomHandsStateChangeByCurrentRoomCfg() {
  const HandupConfInfo& conf = m_roomCfg.handup_conf_info();
  const Dev_Opt cameraOpt = conf.handupext_opt().camera_opt();
  // Looked up without creating it: if there is no window, nobody is shown on stage and the event
  // goes out.
  if (auto* window = VideoListWindow(false)) {
    // A student on stage is not told that hands-up mode ended.
    if (!IsForTeacherOrMgr() && window->IsStudentInList(m_strSelfUinMd5) && !RoomHandsUpOn()) return;
  }
  Evt_RoomHandsStateChange event;
  event.roomState = conf.room_handup_state();
  // A forced camera counts as open too, so listeners get a plain yes or no.
  event.cameraOpenOpt = cameraOpt == DEVOpt_OPEN || cameraOpt == DEVOpt_FORCEOPEN;
  FireEvent(event);
}

void CHandsUpV2CoreController::OnClassStatePush(bool begun) {
  if (begun) {
    auto* classroom = TryFindController<IUIClassRoomController>();
    const bool otherThanTeacher = classroom && classroom->GetTeacherUin() != Zuz::Core::GetSelfTinyID();
    // Anyone other than the teacher polls as a student, managers included, although the end of
    // class below treats managers like the teacher.
    if (IsForStudent() || otherThanTeacher) {
      // Called once directly, because the timer's first tick comes only after ten seconds.
      StudentQueryHandsupStateLoop();
      m_nQueryLoopSeconds = kPollPeriodSeconds;
      BaseLib::Base::SetTimer(this, m_pQueryTimer, kPollPeriodSeconds * 1000,
                              [this] { StudentQueryHandsupStateLoop(); });
    } else {
      FetchRollCallConfig();
    }
    return;
  }
  if (IsForTeacherOrMgr()) {
    // Captured by value in the completion below, which can run after this function has returned.
    const auto cancel = [this] {
      TeacherSetUserHandsStateDetail(HO_TEA_CANCEL_HAND, {}, true, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE, {});
    };
    // Students on record are sent down first, and the cancellation follows in the completion. It
    // ignores the result code, so a failed send-down does not stop the cancellation. With no
    // record, cancelling alone is enough, and only if hands-up is on.
    if (!m_mapTeacherInvite.empty()) {
      TeacherSetUserHandsStateDetail(HO_TEA_DOWN_HAND, {}, true, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE,
                                     {this, [cancel](int) { cancel(); }});
    } else if (RoomHandsUpOn()) {
      cancel();
    }
  } else {
    StudentSelfHandsDown();
  }
  // Reached by both roles, so polling ends with the class whoever started it.
  BaseLib::Base::EraseTimer(m_pQueryTimer);
}

void CHandsUpV2CoreController::ReportLivePlay(const QString& key, const Json::Value& data) const {
  Json::StreamWriterBuilder writer;
  // Empty indentation makes the writer put the JSON on a single line.
  writer["indentation"] = "";
  Zuz::CommonQualityReport::EventDataItem item;
  item.stageName = key;
  // These reports mark that something happened and measure nothing, hence zero cost and constant
  // success.
  item.stageCost = 0;
  item.success = true;
  item.cache = QString::fromStdString(Json::writeString(writer, data));
  Zuz::CommonQualityReport::DoCommonReportLivePlay(this, item, 1, Zuz::StreamType{});
}

void CHandsUpV2CoreController::reportTeaOrStuOperator(bool isTeacher, const Json::Value& optusers,
                                                      const std::string& traceId, bool forAllStu, int opt) const {
  Json::Value data;
  data["optusers"] = optusers;
  data["traceid"] = traceId;
  data["forAllStu"] = forAllStu;
  // The operation's number becomes part of the name: operation 3 gives "teaOperaterStu3" for a
  // teacher and "stuOperator3" for a student.
  ReportLivePlay(QString(isTeacher ? "teaOperaterStu" : "stuOperator") + QString::number(opt), data);
}
