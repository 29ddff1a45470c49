/*
 * Turns the state of an open into its name by searching a fixed table, with the final state
 * answered apart from it.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_state.h"

#include <array>
#include <utility>

namespace ZuzPPT {
namespace {

// A further entry needs a larger count, since more than 16 do not compile. The search does not
// depend on the order.
constexpr std::array<std::pair<State, const char*>, 16> kNames = {{
    {INVALID, "INVALID"},
    {Tips_ShowMessage, "Tips_ShowMessage"},
    {Try_ComOfficeFailed, "Try_ComOfficeFailed"},
    {Try_ComWPSFailed, "Try_ComWPSFailed"},
    {Try_Exe_OfficeFailed, "Try_Exe_OfficeFailed"},
    {Try_ExeWPSFailed, "Try_ExeWPSFailed"},
    {Err_NoWPSOrOfficeInstall, "Err_NoWPSOrOfficeInstall"},
    {Err_NotFindPPTPlayWnd, "Err_NotFindPPTPlayWnd"},
    {Err_ComInterfaceError, "Err_ComInterfaceError"},
    {Err_SendWpsF5MessageFailed, "Err_SendWpsF5MessageFailed"},
    {Setp_CallOpening, "Setp_CallOpening"},
    {Setp_CallOpenDone, "Setp_CallOpenDone"},
    {Setp_FindingWPSEditWnd, "Setp_FindingWPSEditWnd"},
    {Setp_FindingPlayWnd, "Setp_FindingPlayWnd"},
    {Setp_FindPlayWndDone, "Setp_FindPlayWndDone"},
    {Setp_HostToPlayWndDone, "Setp_HostToPlayWndDone"},
}};

}  // namespace

QString GetStateString(State state) {
  // Thus 106 is answered before the search, 7 gives "Err_NoWPSOrOfficeInstall" from the table, and
  // 6, which names no state, gives an empty string.
  if (state == Setp_AllDone) return QStringLiteral("Setp_AllDone");
  for (const auto& [value, name] : kNames) {
    if (value == state) return QString::fromLatin1(name);
  }
  return {};
}

}  // namespace ZuzPPT
