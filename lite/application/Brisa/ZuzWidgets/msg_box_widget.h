#pragma once

class CZuzMsgBoxWidget {
 public:
  // A button set and an icon are combined to ask; one result is the answer.
  enum ZuzMsgBoxID : int {
    ZuzMsgBox_MB_OK = 0x1,
    ZuzMsgBox_MB_OKCANCEL = 0x4,
    ZuzMsgBox_MB_RETRYCANCEL = 0x8,
    ZuzMsgBox_MB_YESNO = 0x10,
    ZuzMsgBox_MB_YESNOCANCEL = 0x20,
    ZuzMsgBox_MB_USERDEFINE = 0x40,
    ZuzMsgBox_MB_USERICON = 0x400,
    ZuzMsgBox_MB_ICONINFORMATION = 0x1000,
    ZuzMsgBox_MB_ICONWARNING = 0x2000,
    ZuzMsgBox_MB_ICONERROR = 0x4000,
    ZuzMsgBox_IDOK = 0x100000,
    ZuzMsgBox_IDCANCEL = 0x200000,
    ZuzMsgBox_IDRETRY = 0x400000,
    ZuzMsgBox_IDYES = 0x800000,
    ZuzMsgBox_IDNO = 0x1000000,
    ZuzMsgBox_IDBUTTON1 = 1001,
    ZuzMsgBox_IDBUTTON2 = 1002,
    ZuzMsgBox_IDBUTTON3 = 1003,
  };
};
