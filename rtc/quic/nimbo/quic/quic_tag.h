#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nimbo {

// A connection option: four ASCII letters, the first in the low byte.
using QuicTag = uint32_t;
using QuicTagVector = std::vector<QuicTag>;

constexpr QuicTag MakeQuicTag(std::string_view letters) {
  QuicTag tag = 0;
  for (size_t i = 0; i < 4 && i < letters.size(); ++i) tag |= static_cast<QuicTag>(uint8_t(letters[i])) << (8 * i);
  return tag;
}

inline constexpr QuicTag kTBBR = MakeQuicTag("TBBR");  // BBR congestion control.
inline constexpr QuicTag kTLPR = MakeQuicTag("TLPR");  // Has no effect here.
inline constexpr QuicTag kRENO = MakeQuicTag("RENO");
inline constexpr QuicTag kBYTE = MakeQuicTag("BYTE");

inline bool ContainsQuicTag(const QuicTagVector& tags, QuicTag tag) {
  for (const QuicTag candidate : tags) {
    if (candidate == tag) return true;
  }
  return false;
}

}  // namespace nimbo
