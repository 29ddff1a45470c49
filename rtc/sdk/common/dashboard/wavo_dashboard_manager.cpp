/*
 * Decides which panels a room's users have and passes lines and status texts on to the view.
 * Streams are recorded per user in users_, from which adding and removing work out whether a panel
 * must appear or go. Lines for a panel not yet there collect in pending_logs_ and are handed over
 * when it is added. One mutex guards both maps and is held during most calls to the view, so the
 * view must not call back into those methods.
 */
#include "rtc/sdk/common/dashboard/wavo_dashboard_manager.h"

#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/util/time_format.h"
#include "rtc/sdk/common/dashboard/status_texts.h"

namespace mistra::wavo {
namespace {

using enum ::wavo::StreamType;

// Every type but the sub stream shares the main panel, including kAudio and kNone.
std::string DashboardId(const std::string& user_id, ::wavo::StreamType type) {
  return user_id + (type == kSubStream ? "_aux" : "_main");
}

std::string Stamped(const std::string& text) {
  // The clock is read once, so the seconds and the milliseconds belong to the same instant.
  const int64_t now = platform::task::WallNowMs();
  return Format("{}.{:03}   {}", TimeFormat::Format(now, "HH:mm:ss"), now % 1000, text);
}

}  // namespace

// The object's address keeps the local panels of several managers apart when they share one view.
// AddDashboard calls this with mutex_ held, so it must not take the lock itself.
std::string WavoDashboardManager::GetDashboardLocalUser() const {
  return Format("local_user_{}", static_cast<const void*>(this));
}

void WavoDashboardManager::AddDashboard(const std::string& user_id, StreamType type) {
  if (type == kNone) return;
  std::lock_guard lock(mutex_);
  DashboardUserInfo& user = users_[user_id];
  // Must be worked out before the insert below, which makes the set non-empty. Audio asks for a
  // panel only as the user's first stream.
  const bool wants_panel = type != kAudio || user.stream_types.empty();
  const std::string id = DashboardId(user_id, type);
  // The order of the tests matters: the type is recorded even if no panel is wanted, and the panel
  // id only if one is. A repeated type or an existing panel ends here.
  if (!user.stream_types.insert(type).second || !wants_panel || !user.dashboard_ids.insert(id).second) return;

  view_->AddDashboard(id);
  if (user_id == GetDashboardLocalUser()) view_->AppendLog(id, Stamped("sdkversion:" + GetSDKVersion()));
  if (const auto pending = pending_logs_.extract(id)) view_->AppendLog(id, pending.mapped().log());
}

void WavoDashboardManager::RemoveDashboard(const std::string& user_id, StreamType type) {
  std::lock_guard lock(mutex_);
  const auto found = users_.find(user_id);
  if (found == users_.end()) return;
  auto& [types, ids] = found->second;
  types.erase(type);
  // Both references point into the entry, so nothing may use them after the erase.
  if (type == kNone || (type == kAudio && types.empty())) {
    RemovePanels(found->second);
    users_.erase(found);
    return;
  }
  // Big and small stream share the main panel, which stays while either is left. It also stays
  // when audio alone remains.
  const bool camera_remains =
      (type == kBigStream || type == kSmallStream) && (types.contains(kBigStream) || types.contains(kSmallStream));
  if (type == kAudio || camera_remains || types == std::set{kAudio}) return;
  const std::string id = DashboardId(user_id, type);
  if (ids.erase(id)) view_->RemoveDashboard(id);
}

void WavoDashboardManager::RemoveAllDashboard() {
  std::lock_guard lock(mutex_);
  for (const auto& [user_id, user] : users_) RemovePanels(user);
  users_.clear();
  pending_logs_.clear();
}

// The caller must hold mutex_. The ids stay in the set, so both callers drop the user's entry
// afterwards.
void WavoDashboardManager::RemovePanels(const DashboardUserInfo& user) {
  for (const std::string& id : user.dashboard_ids) view_->RemoveDashboard(id);
}

void WavoDashboardManager::AppendDashboardLog(const std::string& user_id, StreamType type, const std::string& text) {
  if (text.empty()) return;
  // Stamped before waiting for the lock, so a line that has to wait for its panel still shows the
  // time it was written.
  const std::string line = Stamped(text);
  std::lock_guard lock(mutex_);
  const auto user = users_.find(user_id);
  // Relies on the enum's order: types above kAudio have one panel, the others write to both. If
  // only the main panel exists, the aux copy goes to pending_logs_.
  for (const StreamType target : type > kAudio ? std::vector{type} : std::vector{kSubStream, kBigStream}) {
    const std::string id = DashboardId(user_id, target);
    if (user != users_.end() && user->second.dashboard_ids.contains(id)) {
      view_->AppendLog(id, line);
    } else {
      pending_logs_[id].setLog(line);
    }
  }
}

// Takes no lock, as it touches neither map.
void WavoDashboardManager::SetStatus(const ::wavo::WavoStats& stats) {
  for (const auto& [type, text] : dashboard::LocalStatusTexts(stats)) {
    view_->SetStatus(DashboardId(GetDashboardLocalUser(), type), text);
  }
  for (const auto& report : stats.remote_reports) {
    for (const auto& [type, text] : dashboard::RemoteStatusTexts(stats, report)) {
      view_->SetStatus(DashboardId(report.user_id, type), text);
    }
  }
}

}  // namespace mistra::wavo
