/*
 * Records a shared play window and passes open, activation and close notices to the callback,
 * which may be null. Sharing sets a flag and the delayed close clears it, so a close with no share
 * before it sends nothing. The process and automation functions return empty answers, some after
 * ZUZ_FAULT.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_wnd_controler.h"

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace {
constexpr int kCloseDelayMs = 10;
}

CPPTWndControler::CPPTWndControler(IPPTControlerCallback* callback, QObject* parent)
    : QObject(parent), m_pCallback(callback) {}

void CPPTWndControler::DirectSharePPTWnd(uint64_t window) {
  if (!BaseLib::PlatformUtil::IsWindow(CZuzHwnd{static_cast<uintptr_t>(window)}, false)) ZUZ_FAULT();
  m_hHostWnd = window;
  m_bPPTWndShared = true;
  if (m_pCallback) m_pCallback->onOpenResult(ZuzPPT::Setp_AllDone);
  BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, "DirectSharePPTWnd", BaseLib::Debug::LOG_LEVEL_INFO,
                                 QStringLiteral("ZuzPPT"),
                                 QStringLiteral("DirectSharePPTWnd playWnd(%1)").arg(static_cast<uint32_t>(window)));
}

bool CPPTWndControler::ClosePPTFile() {
  // The task is queued, so true means only that the request was taken, not that the window has
  // closed.
  BaseLib::Base::PostDelayInMainThread(this, kCloseDelayMs, [this] {
    // Two requests within 10 ms queue two tasks; the first clears the flag and the second stops
    // here.
    if (!m_bPPTWndShared) return;
    m_bPPTWndShared = false;
    if (m_pCallback) m_pCallback->onPPTWndClose();
  });
  return true;
}

void CPPTWndControler::onPPTWndActivited(uint64_t window) {
  if (m_pCallback) m_pCallback->onPPTWndActivited(window);
}

void CPPTWndControler::PlayPPTFileAndHostToIt(const QString&, bool) { ZUZ_REPORT(FaultCheck, "Platform not support:"); }

namespace ZuzPPTUtil {

bool SyncClosePPTProcess() { return false; }
bool IsExistPPTProcess() { return false; }

int GetOfficeVer() {
  ZUZ_FAULT();
  return 0;
}

QString GetPPTExePath(bool) {
  ZUZ_FAULT();
  return {};
}

}  // namespace ZuzPPTUtil

IPPTComObject* NewOfficePPTComObject() { return nullptr; }

IPPTComObject* NewWPSPPTComObject() {
  ZUZ_FAULT();
  return nullptr;
}
