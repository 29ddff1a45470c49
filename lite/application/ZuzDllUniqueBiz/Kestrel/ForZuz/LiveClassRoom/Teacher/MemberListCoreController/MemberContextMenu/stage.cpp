#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/stage.h"

#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz::Stage {

// The teacher's hands list is not part of this client yet, so no class has one: the video call stays disabled and a
// call to answer is not sent, as for a class whose hands list is missing.
std::optional<State> Of(const CCoreControllerBase& asker, quint64 /*uin*/) {
  if (!asker.HasContext()) return std::nullopt;
  return std::nullopt;
}

}  // namespace Zuz::Stage
