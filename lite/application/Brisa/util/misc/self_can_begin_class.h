#pragma once

#include <functional>

namespace Zuz::Misc {

// Whether the user may teach the class. A cached answer is given inside the call and refreshed behind it. Main thread.
void GetSelfCanBeginClass(unsigned termId, unsigned videoRoomId,
                          std::function<void(unsigned termId, bool mayBegin)> callback);

}  // namespace Zuz::Misc
