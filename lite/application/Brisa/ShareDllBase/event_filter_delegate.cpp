#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"

#include "lite/framework/edubase/edudebug/check.h"

CZuzEventFilterDelegate::~CZuzEventFilterDelegate() {
  for (const auto& [address, info] : m_watched) {
    if (info.host) info.host->removeEventFilter(this);
  }
}

void CZuzEventFilterDelegate::InstallEventFilter(QObject* pHost, Callback callbackToHost) {
  ZUZ_REQUIRE(pHost && callbackToHost);
  // A new object may have the address of a dead one.
  std::erase_if(m_watched, [](const auto& entry) { return !entry.second.host; });
  if (!m_watched.try_emplace(pHost, EventInfo{pHost, std::move(callbackToHost)}).second) return ZUZ_FAULT();
  pHost->installEventFilter(this);
}

bool CZuzEventFilterDelegate::RemoveEventFilter(QObject* pHost) {
  const auto entry = m_watched.find(pHost);
  if (entry == m_watched.end()) return false;
  if (entry->second.host) entry->second.host->removeEventFilter(this);
  m_watched.erase(entry);
  return true;
}

bool CZuzEventFilterDelegate::eventFilter(QObject* watched, QEvent* event) {
  const auto entry = m_watched.find(watched);
  if (entry == m_watched.end() || !entry->second.host) return false;
  const Callback callback = entry->second.callback;  // Outlives the delegate, should the call destroy it.
  return callback(watched, event);
}
