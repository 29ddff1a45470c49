#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>

class IPPTComObject;
class IPPTControlerCallback;

// Notices of an embedded presentation-program window.
class IZuzPPTEmbedWndCallback {
 public:
  virtual void onPPTWndDestory() = 0;
  virtual void onShellTopWindowCreate(uint64_t window) = 0;
  virtual void onPPTWndActivited(uint64_t window) = 0;
};

// The presentation window controller. No presentation program is driven on this system: what it does is record the
// play window a playback object shares, report the end of the open, and turn a close request into one close notice.
// Main thread, except `PlayPPTFileAndHostToIt`.
class CPPTWndControler : public QObject, public IZuzPPTEmbedWndCallback {
 public:
  CPPTWndControler(IPPTControlerCallback* callback, QObject* parent);

  void DirectSharePPTWnd(uint64_t window);
  // Always true; the close notice follows 10 ms later, once for each share.
  bool ClosePPTFile();
  uint64_t getHostWnd() const { return m_hHostWnd; }
  void onPPTWndActivited(uint64_t window) override;

  void PlayPPTFileAndHostToIt(const QString& path, bool wps);
  bool checkUserNowOpenPPTFile(const QString&) { return false; }
  QString GetPPTExePath(bool) { return {}; }
  int GetOfficeVer() { return 0; }
  uint64_t GetPPTPlayWnd() { return 0; }
  int StartPlayPPTFile(const QString&, const QString&) { return 0; }
  int FindPlayWndAndHostToItAndHideEidtWnd(const QString&, bool) { return 0; }
  int FindPlayPPTFileWnd_WillSleep(const QString&, bool) { return 0; }
  int FindPPTEditWnd_WillSleep(const QString&, bool) { return 0; }
  int HostPPTWnd(uint64_t, bool, bool) { return 0; }
  void HideNextNewWindow(bool) {}
  void AdjustPPTWndToRect(QRect*) {}
  void GoToFirstPage() {}
  void GoToNextPage() {}
  void GoToPrePage() {}
  void TyrToHostWPSPlayWnd(uint64_t) {}
  void CreateHostWndInMainThread() {}
  void CloseHostWndInMainThread() {}
  void onShellTopWindowCreate(uint64_t) override {}
  void onPPTWndDestory() override {}

 private:
  uint64_t m_hHostWnd = 0;
  IPPTControlerCallback* m_pCallback;
  bool m_bPPTWndShared = false;
};

// The presentation program's processes and path; none is known here.
namespace ZuzPPTUtil {
bool SyncClosePPTProcess();
bool IsExistPPTProcess();
int GetOfficeVer();
QString GetPPTExePath(bool wps);
}  // namespace ZuzPPTUtil

// Office automation objects, owned by the caller. There are none here.
IPPTComObject* NewOfficePPTComObject();
IPPTComObject* NewWPSPPTComObject();
