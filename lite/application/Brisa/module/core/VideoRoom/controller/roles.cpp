// The own user's role in the room, and the up-stream right that a role may need.

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr int kChangeRoleDelayMs = 100;
// The SDK's answer for a role that needs no change.
constexpr unsigned long long kRoleUnchanged = 1001;

}  // namespace

// The non-Wavo engine supplies its own list. With the Wavo SDK the five entries are fixed here,
// each a string of fields joined by "|".
std::vector<std::string> CVideoRoomCoreController::GetRoleList() {
  if (!IsUseingWavoSDK()) return m_halvexEngineInit.GetRoleList();
  return {"1|ppt|screen|camera|media|自适应", "2|ppt|screen|高帧率", "3|ppt|screen|camera|media|标清",
          "4|ppt|screen|camera|media|高清", "5|camera|media|蓝光"};
}

// Without a room object the answer is an empty string, so a caller comparing roles sees "no room"
// as the empty role.
std::string CVideoRoomCoreController::GetCurrentRole() {
  return m_pGetVideoRoom_MaybeNull ? m_pGetVideoRoom_MaybeNull->GetCurrentRoll().toStdString() : std::string();
}

bool CVideoRoomCoreController::OnInitHalvexEngine(StringPairVector* configs, HalvexSence* scene) {
  return m_halvexEngineInit.InitHalvexEngine(configs, scene, IsForD12Class(), IsForTeacherOrMgr(),
                                             Zuz::Core::IsClassRoomNewCloudType());
}

// A change passes three gates: a room must exist, no other change may be pending, and the
// up-stream right must suffice. The SDK is then asked after a short delay, and
// OnChangeRoleComplete takes its result.
void CVideoRoomCoreController::ChangeRole(const std::string& role, AuthMapType auth) {
  if (!m_pGetVideoRoom_MaybeNull) {
    if (!IsForStudent()) return ZUZ_REPORT(RequireCheck, "m_pGetVideoRoom_MaybeNull");
    ZUZ_INFO("zaz状态下ChangeRole , role:{}, auth: {}", role, unsigned{auth});
    if (auth == kAuthReceiveOnly) return;
    // A student without a room enters it first and then runs this whole method again, so the later
    // gates are still applied. The callback holds its own copies of role and auth because entering
    // finishes later.
    return EnterRoom(kEnterToPublish, [this, role, auth](int code) {
      if (code == 0) return ChangeRole(role, auth);
      ZUZ_FAULT();
      ZUZ_ERROR("ChangeRole 前进房失败，errcode:{}", code);
    });
  }
  // Both must match: the same role with a different right still has work to do.
  if (GetCurrentRole() == role && m_nRoomAuthMap == auth) return;
  if (!m_pendingRole.empty()) return BaseLib::UIUtil::BaseShowToast(tr("正在切换角色，请稍后再试(042-106.1)"));
  // An empty role is accepted only as a request for a greater right than the room already has.
  if (role.empty() && m_nRoomAuthMap >= auth) return ZUZ_FAULT();

  // Set before the right is checked. When the right has to be requested first, the method returns
  // with this still set, so further calls get the toast above; OnChangeRoleComplete clears it.
  m_pendingRole = role;
  if (!CheckUpStreemAuthAndRequestAuthIfNotMatch(auth, "切角色")) {
    return ZUZ_INFO("[AV]ChangeRole: {} ,need request StreemAuth", role);
  }
  ZUZ_INFO("[AV]ChangeRole: {} delaying", role);
  if (!m_pGetVideoRoom_MaybeNull) return;
  ZUZ_INFO("[AV]do ChangeRole:  {} set!!!!!", role);
  if (GetCurrentRole() == role) {
    ZUZ_INFO("ChangeRole:current is this role,no operatoin");
  } else {
    // The room can go away during the delay, so the task tests the pointer again when it runs.
    BaseLib::Base::PostDelayInMainThread(this, kChangeRoleDelayMs, [this, role] {
      if (ZUZ_CHECK_AS(SafePointerCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull"))
        m_pGetVideoRoom_MaybeNull->ChangeRoll(role.c_str());
    });
  }
  m_pendingRole.clear();
}

// The pending state is reset before the event is fired, so a listener that calls ChangeRole from
// its handler is not turned away by the change that has just ended.
void CVideoRoomCoreController::OnChangeRoleComplete(unsigned long long result) {
  Evt_ChangeRoleResult event;
  event.role = GetCurrentRole();
  if (result == kRoleUnchanged) result = 0;
  // The requested right is adopted only on success and only when it is greater than the present
  // one. The request is reset below in either case, so a later result cannot apply it again.
  if (result == 0 && m_nReqAuthMap > m_nRoomAuthMap) m_nRoomAuthMap = m_nReqAuthMap;
  event.result = static_cast<int>(result);
  m_nReqAuthMap = kAuthReceiveOnly;
  m_pendingRole.clear();
  ZUZ_TRACE(result ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "[AV]ChangeRole ret:{} validate:{}", result, event.role);
  // An exited room fires no event, but the error report and the operator's own completion still
  // follow.
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exited) FireEvent(event);
  if (result != 0) {
    Zuz::DataReport::CReport report("ChangeRoleError");
    report.m_monitorId = Zuz::DataReport::kMonitorChangeRoleError;
    report.Val(1, static_cast<qint64>(result)).Str(1, QString::fromStdString(event.role)).Submit(this);
  }
  m_AVOperator.OnChangeRoleComplete(result);
}
