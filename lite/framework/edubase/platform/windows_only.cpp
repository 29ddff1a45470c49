#include "lite/framework/edubase/platform/windows_only.h"

#include "lite/framework/edubase/edudebug/debug.h"

namespace BaseLib::PlatformUtil {
namespace {

// Reports the caller's line, which is all that tells these faults apart in the log.
template <typename Result>
Result Unsupported(int line = __builtin_LINE()) {
  Debug::OnAssertFailed(Debug::AssetType::FaultCheck, __FILE__, line, "0");
  return Result();
}

}  // namespace

void PostMessageW(CZuzHwnd, unsigned, unsigned, unsigned) { Unsupported<void>(); }
int64_t SendMessageW(CZuzHwnd, unsigned, unsigned, unsigned) { return Unsupported<int64_t>(); }
int64_t ZuzSendCopyDataMessage(CZuzHwnd, unsigned, const QString&) { return Unsupported<int64_t>(); }
bool EnableWindow(CZuzHwnd, bool) { return Unsupported<bool>(); }
bool SetForegroundWindow(CZuzHwnd) { return Unsupported<bool>(); }
bool IsZoomed(CZuzHwnd) { return Unsupported<bool>(); }
unsigned GetWindowProcessId(CZuzHwnd) { return Unsupported<unsigned>(); }
std::vector<CZuzHwnd> EnumChildWindows(CZuzHwnd) { return Unsupported<std::vector<CZuzHwnd>>(); }
void SubClassWindow(CZuzHwnd, QObject*) { Unsupported<void>(); }
int GetModifiers() { return Unsupported<int>(); }
// A system without a registry holds no value: its lookups find nothing, which is no fault.
QString QueryWinRegeditValue(const QString&, const QString&) { return {}; }
void AddExeSubPathToEnvirenment(const QString&) { Unsupported<void>(); }
int GetProcessHandleCount(unsigned, unsigned&) { return Unsupported<int>(); }
unsigned GetProcressIDByExeName(const QString&) { return Unsupported<unsigned>(); }
int KillProcressByExeName(const QString&) { return Unsupported<int>(); }
uintptr_t CreateNativeMutex(const QString&) { return Unsupported<uintptr_t>(); }
int DestoryNativeMutex(uintptr_t&) { return Unsupported<int>(); }

int ConvertVirtualkeyToQtKey(int key) {
  Unsupported<void>();
  return key;
}

}  // namespace BaseLib::PlatformUtil
