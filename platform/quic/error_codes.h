#pragma once

// The codes with which a connection reports its close. They keep the numbering of the QUIC error codes that callers
// already store in their profiles and logs.
namespace platform::quic {

inline constexpr int kNoError = 0;
inline constexpr int kInternalError = 1;
inline constexpr int kPeerGoingAway = 16;
inline constexpr int kInvalidStreamId = 17;
inline constexpr int kNetworkIdleTimeout = 25;
inline constexpr int kProofInvalid = 42;
inline constexpr int kPacketReadError = 51;
inline constexpr int kHandshakeTimeout = 67;
inline constexpr int kConnectionCancelled = 70;
inline constexpr int kUnnecessaryConnection = 80;
// A peer's transport error that has no code of its own above.
inline constexpr int kTransportError = 2;

}  // namespace platform::quic
