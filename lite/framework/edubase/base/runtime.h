/*
 * Holds which client is running, the host object that answers for it, and a lite flag that is set
 * separately. Start-up code fills in the single instance; after that, the queries compare the
 * stored run type with the clients they ask about.
 */
#pragma once

#include <atomic>

namespace BaseLib {
class ICoreApplicationHost;
}

enum AppRunType : int {
  // The state before SetRunType; GetRunType returns it without a report.
  AppNull = 0,
  AppZuz = 1,
  AppD12Teacher = 2,
  AppD12Student = 3,
  AppVideoDirectorStudio = 10,
  AppZuzSecondary = 11,
};

// Which client is running. Set once at start-up; any thread may ask.
class ZuzRuntime {
 public:
  static ZuzRuntime* Instance();

  void SetRunType(BaseLib::ICoreApplicationHost* host, AppRunType type);
  AppRunType GetRunType() const { return m_appRunType; }
  BaseLib::ICoreApplicationHost* GetCoreAppHost() const { return m_pCoreAppHost; }

  void SetRunTypeForLite(bool lite) { m_lite = lite; }
  bool IsRunTypeForLite() const { return m_lite; }
  bool IsAppSubTypeForLite() const { return m_lite; }

  // These report a fault while the run type is not set.
  bool IsAppForZuz() const { return IsEither(AppZuz, AppZuzSecondary); }
  bool IsAppForD12() const { return IsEither(AppD12Teacher, AppD12Student); }
  bool IsAppForD12Teacher() const { return CheckedRunType() == AppD12Teacher; }
  bool IsAppForD12Student() const { return CheckedRunType() == AppD12Student; }
  bool IsAppForVideoDirectorStudio() const { return CheckedRunType() == AppVideoDirectorStudio; }

 private:
  AppRunType CheckedRunType() const;
  // Reads the run type once, so both comparisons see the same value and an unset type is reported
  // once.
  bool IsEither(AppRunType one, AppRunType other) const;

  std::atomic<bool> m_lite = false;
  std::atomic<AppRunType> m_appRunType = AppNull;
  // Not owned: the pointer is only stored and handed out.
  std::atomic<BaseLib::ICoreApplicationHost*> m_pCoreAppHost = nullptr;
};
