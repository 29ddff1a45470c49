#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"

void CUIControllerBase::__OnInitControllerForUIInternal__() { MarkHost(); }

void CUIControllerBase::OnUnInitController() {
  EndHostSoon([](QWidget& host) { host.close(); });
}

void CUIClassControllerBase::__OnInitControllerForUIInternal__() { MarkHost(); }

void CUIClassControllerBase::OnUnInitController() {
  EndHostSoon([](QWidget& host) { host.deleteLater(); });
}
