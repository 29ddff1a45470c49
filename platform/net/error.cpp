#include "platform/net/error.h"

#include <cerrno>
#include <string_view>

namespace platform::net {
namespace {

constexpr std::pair<Error, std::string_view> kTexts[] = {
    {kOk, "OK"},
    {kIoPending, "IO_PENDING"},
    {kFailed, "FAILED"},
    {kInvalidArgument, "INVALID_ARGUMENT"},
    {kTimedOut, "TIMED_OUT"},
    {kAccessDenied, "ACCESS_DENIED"},
    {kInsufficientResources, "INSUFFICIENT_RESOURCES"},
    {kOutOfMemory, "OUT_OF_MEMORY"},
    {kSocketNotConnected, "SOCKET_NOT_CONNECTED"},
    {kConnectionClosed, "CONNECTION_CLOSED"},
    {kConnectionReset, "CONNECTION_RESET"},
    {kConnectionRefused, "CONNECTION_REFUSED"},
    {kConnectionAborted, "CONNECTION_ABORTED"},
    {kNameNotResolved, "NAME_NOT_RESOLVED"},
    {kInternetDisconnected, "INTERNET_DISCONNECTED"},
    {kTlsProtocolError, "TLS_PROTOCOL_ERROR"},
    {kAddressInvalid, "ADDRESS_INVALID"},
    {kAddressUnreachable, "ADDRESS_UNREACHABLE"},
    {kSocksConnectionFailed, "SOCKS_CONNECTION_FAILED"},
    {kMessageTooBig, "MESSAGE_TOO_BIG"},
    {kAddressInUse, "ADDRESS_IN_USE"},
    {kCertificateInvalid, "CERTIFICATE_INVALID"},
    {kInvalidUrl, "INVALID_URL"},
    {kTooManyRedirects, "TOO_MANY_REDIRECTS"},
    {kInvalidResponse, "INVALID_RESPONSE"},
};

constexpr std::pair<int, Error> kErrorOfErrno[] = {
    {0, kOk},
    {EAGAIN, kIoPending},
    {EINPROGRESS, kIoPending},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EINVAL, kInvalidArgument},
    {ETIMEDOUT, kTimedOut},
    {EMFILE, kInsufficientResources},
    {ENFILE, kInsufficientResources},
    {ENOMEM, kOutOfMemory},
    {ENOBUFS, kOutOfMemory},
    {ENOTCONN, kSocketNotConnected},
    {EBADF, kSocketNotConnected},
    {ECONNRESET, kConnectionReset},
    {ENETRESET, kConnectionReset},
    {EPIPE, kConnectionReset},
    {ECONNREFUSED, kConnectionRefused},
    {ECONNABORTED, kConnectionAborted},
    {ENETDOWN, kInternetDisconnected},
    {EADDRNOTAVAIL, kAddressInvalid},
    {EHOSTUNREACH, kAddressUnreachable},
    {EHOSTDOWN, kAddressUnreachable},
    {ENETUNREACH, kAddressUnreachable},
    {EAFNOSUPPORT, kAddressUnreachable},
    {EMSGSIZE, kMessageTooBig},
    {EADDRINUSE, kAddressInUse},
};

}  // namespace

std::string ErrorText(int result) {
  for (const auto& [error, text] : kTexts) {
    if (error == result) return std::string(text);
  }
  return std::to_string(result);
}

Error ErrorFromErrno(int error_number) {
  for (const auto& [number, error] : kErrorOfErrno) {
    if (number == error_number) return error;
  }
  return kFailed;
}

}  // namespace platform::net
