#pragma once

#include <string>

#include "platform/base/unique_function.h"

namespace platform::net {

// A socket call returns a byte count, kOk or one of the negative codes. It is tried at once; only when it returns
// kIoPending is its completion called, later, on the runner that made the call, and never once the socket has been
// closed or destroyed. A completion may destroy the socket.
using Completion = UniqueFunction<void(int result)>;

enum Error : int {
  kOk = 0,
  kIoPending = -1,
  kFailed = -2,
  kInvalidArgument = -4,
  kTimedOut = -7,
  kAccessDenied = -10,
  kInsufficientResources = -12,
  kOutOfMemory = -13,
  kSocketNotConnected = -15,
  kConnectionClosed = -100,
  kConnectionReset = -101,
  kConnectionRefused = -102,
  kConnectionAborted = -103,
  kNameNotResolved = -105,
  kInternetDisconnected = -106,
  kTlsProtocolError = -107,
  kAddressInvalid = -108,
  kAddressUnreachable = -109,
  kSocksConnectionFailed = -120,
  kMessageTooBig = -142,
  kAddressInUse = -147,
  kCertificateInvalid = -207,
  kInvalidUrl = -300,
  kTooManyRedirects = -310,
  kInvalidResponse = -320,
};

// "CONNECTION_REFUSED" and so on.
std::string ErrorText(int result);
Error ErrorFromErrno(int error_number);

}  // namespace platform::net
