/*
 * Searches a codec's feedback entries by id alone, whatever their param says.
 */
#include "platform/rtp/codec.h"

#include <algorithm>

namespace platform::rtp {

bool Codec::HasFeedback(const std::string& id) const {
  return std::ranges::any_of(feedback, [&](const FeedbackParam& entry) { return entry.id == id; });
}

}  // namespace platform::rtp
