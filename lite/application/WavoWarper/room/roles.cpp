/*
 * Renames the user's role and, where the rights allow it, moves an audience member up to anchor.
 * SetRoleName is given the new name at once, whereas m_role changes only after the SDK has
 * answered switchRole through onSwitchRole. The client hears of the outcome later, through
 * ReportRoleChange.
 */
#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/edudebug/format.h"

using namespace mistra;

namespace {

constexpr int kRenamedReportMs = 200;
constexpr int kUnchangedReportMs = 10;
constexpr int kSwitchedReportMs = 500;

}  // namespace

void CWavoVideoRoom::ChangeRoll(const char* roleName) {
  SetRoleName(roleName);
  ReapplyEncodeRequests();
  ReportRoleChange(kRenamedReportMs, 0);
}

int CWavoVideoRoom::ChangeRoleWithAuth(const char* roleName, uint64_t roomRights, const std::string& privateMapKey) {
  SetRoleName(roleName);
  if (roomRights < kAnchorRights || m_role != WavoRoleAudience) {
    ReportRoleChange(kUnchangedReportMs, 0);
    return 0;
  }
  ZUZ_CHECK(m_isChangeingRole == false);
  const std::string update =
      fmt::format(R"({{"api":"updatePrivateMapKey","params" : {{"privateMapKey":{}}}}})", JsonQuoted(privateMapKey));
  // The new key has to reach the SDK before switchRole, which relies on it.
  getWavoCloud()->callExperimentalAPI(update.c_str());
  getWavoCloud()->switchRole(WavoRoleAnchor);
  m_isChangeingRole = true;
  return 0;
}

QString CWavoVideoRoom::GetCurrentRoll() { return Conditions().roleName; }

void CWavoVideoRoom::onSwitchRole(VykMistraError code, const char*) {
  // The exchange clears the flag before the code is looked at, so a failed switch leaves the role
  // unchanged and can be tried again.
  if (std::exchange(m_isChangeingRole, false) && code == 0) {
    m_role = WavoRoleAnchor;
  } else {
    ZUZ_FAULT();
  }
  ReportRoleChange(kSwitchedReportMs, code);
}

void CWavoVideoRoom::ReportRoleChange(int delay, int code) {
  Post(delay, [=, this] {
    TellClient([=](Client& client) { client.OnOperatorResule(WM_ON_CHANGE_ROLE, code, 0); },
               BaseLib::Debug::RequireCheck);
  });
}
