#pragma once

#include <QtGlobal>
#include <optional>

class CCoreControllerBase;

// What the member menu asks of the classroom's hands list. Main thread.
namespace Zuz::Stage {

struct State {
  bool full = false;     // No further student fits on the stage.
  bool onStage = false;  // The member asked about is on it.
  unsigned sessionId = 0;
  unsigned seq = 0;
};

// Nothing while the class has no hands list.
std::optional<State> Of(const CCoreControllerBase& asker, quint64 uin);

}  // namespace Zuz::Stage
