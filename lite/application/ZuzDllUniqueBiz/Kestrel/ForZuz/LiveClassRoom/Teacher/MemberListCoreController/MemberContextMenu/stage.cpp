/*
 * Takes a snapshot of the hands-up controller for one member. Without that controller it returns
 * nothing rather than a default State, which would read as a stage with room and the member off
 * it.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/stage.h"

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"
#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz::Stage {

std::optional<State> Of(const CCoreControllerBase& asker, quint64 uin) {
  auto* hands = asker.TryFindController<IUIHandsUpController>();
  if (!hands) return std::nullopt;
  return State{.full = hands->IsStageFull(),
               .onStage = hands->IsOnStage(uin),
               .sessionId = static_cast<unsigned>(hands->GetSessionID()),
               .seq = static_cast<unsigned>(hands->GetSeq())};
}

}  // namespace Zuz::Stage
