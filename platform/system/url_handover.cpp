/*
 * Hands URLs from one process to another as single datagrams on a Unix socket in a private folder.
 * The process that holds the lock file owns the socket name, and UrlInbox keeps both descriptors
 * for as long as it listens. ForwardUrl needs no lock: sending fails when nobody listens. The
 * start URL is separate and stays within this process.
 */
#include "platform/system/url_handover.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "platform/base/file.h"
#include "platform/system/folders.h"

namespace platform::system {
namespace {

constexpr char kSocketName[] = "url.socket";
constexpr char kLockName[] = "url.lock";
// The sender refuses anything longer and the receiver's buffer has this size, so a forwarded URL
// is not cut off.
constexpr size_t kMaxUrlSize = 64 * 1024;

std::optional<std::string> start_url;

// Only its owner can enter the folder, and so reach the socket.
UniqueFd OpenFolder() {
  const std::filesystem::path parent = RuntimeFolder() / kProductName;
  const std::filesystem::path folder = parent / "handover";
  CreateFolders(parent);
  // The folder often exists already, so the result is not checked. If it could not be made, open
  // fails and the descriptor is empty.
  mkdir(folder.c_str(), S_IRWXU);
  return UniqueFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Names the folder by its descriptor, since its path may be longer than an address can be.
sockaddr_un AddressIn(const UniqueFd& folder) {
  sockaddr_un address{.sun_family = AF_UNIX};
  // The result looks like /proc/self/fd/7/url.socket, so the folder's descriptor must stay open
  // until the address has been used.
  snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder.get(), kSocketName);
  return address;
}

// Non-blocking, so a full queue makes sending fail and an empty one makes Receive return at once.
UniqueFd MakeSocket() { return UniqueFd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)); }

}  // namespace

bool ForwardUrl(std::string_view url) {
  const UniqueFd folder = OpenFolder();
  const UniqueFd sender = MakeSocket();
  if (!folder || !sender || url.size() > kMaxUrlSize) return false;
  const sockaddr_un address = AddressIn(folder);
  return RetryOnInterrupt([&] {
           return sendto(sender.get(), url.data(), url.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                         sizeof address);
         }) >= 0;
}

void SetStartUrl(std::string url) { start_url = std::move(url); }

// Taking the URL also clears it, so that it is opened once.
std::optional<std::string> TakeStartUrl() { return std::exchange(start_url, std::nullopt); }

std::optional<UrlInbox> UrlInbox::Open() {
  const UniqueFd folder = OpenFolder();
  UniqueFd lock(openat(folder.get(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
  // Fails at once when another inbox holds the lock. It must come before the unlink, which would
  // otherwise take the name from a live listener.
  if (!lock || flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;

  // With the lock held, a socket that lies there is a dead process's.
  unlinkat(folder.get(), kSocketName, 0);
  UniqueFd listener = MakeSocket();
  const sockaddr_un address = AddressIn(folder);
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
  return UrlInbox(std::move(lock), std::move(listener));
}

std::optional<std::string> UrlInbox::Receive() const {
  std::string url(kMaxUrlSize, '\0');
  // Each call takes one datagram. An empty one gives an empty string, unlike no datagram at all.
  const ssize_t size = RetryOnInterrupt([&] { return recv(socket_.get(), url.data(), url.size(), 0); });
  if (size < 0) return std::nullopt;
  url.resize(size);
  return url;
}

}  // namespace platform::system
