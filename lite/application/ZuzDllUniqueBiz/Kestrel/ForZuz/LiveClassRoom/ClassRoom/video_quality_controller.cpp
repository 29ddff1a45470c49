/*
 * Turns the video room's role list into quality options, whose part before the first bar names the
 * role, and turns a chosen option back into a role change. It keeps no state: each call looks the
 * room up anew and reads its present list. A switch is only a request; Evt_VideoQualityChange
 * follows when the room reports a role change that succeeded.
 */
#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_quality.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Room = IVideoRoomCoreController;

// Roles that the stage gives students, which no quality choice may take.
constexpr const char* kStageRoles[] = {"student_handsup", "student_audience"};

// "a|b" gives "a"; an option without a bar is its own role.
QString RoleOf(const QString& option) { return option.section('|', 0, 0); }

}  // namespace

// Offers the room's roles as qualities of the own video, and switches among them. Main thread.
class CVideoQualityCoreController : public CCoreClassControllerBase, public IVideoQualityCoreController {
 public:
  CVideoQualityCoreController() = default;

  void OnInitController() override {
    Listen<Room::Evt_ChangeRoleResult>([this](const Room::Evt_ChangeRoleResult& result) {
      if (result.result != 0) return;
      Evt_VideoQualityChange change;
      change.role = OptionOf(QString::fromStdString(result.role));
      if (!change.role.isEmpty()) FireEvent(change);
    });
  }

  void GetCurrentTabQualityOption(QStringList& options, int& current) override {
    options.clear();
    auto* room = TryFindController<Room>();
    if (!ZUZ_CHECK_AS(SafePointerCheck, room, "IVideoRoomCoreController")) return;
    const QString role = QString::fromStdString(room->GetCurrentRole());
    for (const std::string& entry : room->GetRoleList()) {
      const QString option = QString::fromStdString(entry);
      // Skipped before the index is taken, so `current` counts places in the list handed out, not
      // in the room's list.
      if (IsForTeacherOrMgr() && std::ranges::count(kStageRoles, RoleOf(option).toStdString()) != 0) continue;
      // With no match `current` keeps the caller's value, so the caller must set it beforehand.
      if (!role.isEmpty() && RoleOf(option) == role) current = static_cast<int>(options.size());
      options.push_back(option);
    }
  }

  // Asks for no new right: the user goes on sending what they may send now.
  void SwitchQuality(const QString& option) override {
    auto* room = TryFindController<Room>();
    if (!ZUZ_CHECK_AS(SafePointerCheck, room, "IVideoRoomCoreController") || RoleOf(option).isEmpty()) return;
    ZUZ_INFO("VideoQuality: switching to {}", option);
    room->ChangeRole(RoleOf(option).toStdString(), Room::kAuthReceiveOnly);
  }

 private:
  // Gives listeners the whole option as the list spells it, not the bare role. The first match
  // wins; without a room or a match the result is empty, which keeps the event from firing.
  QString OptionOf(const QString& role) {
    auto* room = TryFindController<Room>();
    if (!room || role.isEmpty()) return {};
    for (const std::string& entry : room->GetRoleList()) {
      if (RoleOf(QString::fromStdString(entry)) == role) return QString::fromStdString(entry);
    }
    return {};
  }
};

ZUZ_REGISTER_CORE_CONTROLLER(CVideoQualityCoreController, IVideoQualityCoreController);
