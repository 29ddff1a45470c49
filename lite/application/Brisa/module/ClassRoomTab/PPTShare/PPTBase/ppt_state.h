#pragma once

#include <QString>
#include <cstdint>

namespace ZuzPPT {

// How far an open has come. 1 to 10 are tips and failures, 100 to 106 the steps of an open in order.
enum State : int32_t {
  INVALID = 0,
  Tips_ShowMessage = 1,
  Try_ComOfficeFailed = 2,
  Try_ComWPSFailed = 3,
  Try_Exe_OfficeFailed = 4,
  Try_ExeWPSFailed = 5,
  Err_NoWPSOrOfficeInstall = 7,
  Err_NotFindPPTPlayWnd = 8,
  Err_ComInterfaceError = 9,
  Err_SendWpsF5MessageFailed = 10,
  Setp_CallOpening = 100,
  Setp_CallOpenDone = 101,
  Setp_FindingWPSEditWnd = 102,
  Setp_FindingPlayWnd = 103,
  Setp_FindPlayWndDone = 104,
  Setp_HostToPlayWndDone = 105,
  Setp_AllDone = 106,
};

// The state's name, as logs show it; empty for a value that names no state.
QString GetStateString(State state);

}  // namespace ZuzPPT
