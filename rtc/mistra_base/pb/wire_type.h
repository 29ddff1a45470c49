#pragma once

namespace mistra::pb {

// The low bits of a tag; the field number lies above them.
enum class WireType { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kEndGroup = 4, kFixed32 = 5 };
inline constexpr int kWireTypeBits = 3;

}  // namespace mistra::pb
