#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/descriptor.h"

// Brings a URL that the desktop opens to the user's running client, over a socket in the runtime folder.
namespace platform::system {

// Gives the URL to the client that listens. False when none does.
bool ForwardUrl(std::string_view url);

// A URL that nobody took waits here for this process's own event loop. Main thread.
void SetStartUrl(std::string url);
std::optional<std::string> TakeStartUrl();

// The listening end. Of a user's processes only one holds it at a time.
class UrlInbox {
 public:
  // Empty while another process listens.
  static std::optional<UrlInbox> Open();

  // Readable while a URL waits.
  int descriptor() const { return socket_.get(); }
  // Never blocks.
  std::optional<std::string> Receive() const;

 private:
  UrlInbox(UniqueFd lock, UniqueFd socket) : lock_(std::move(lock)), socket_(std::move(socket)) {}

  UniqueFd lock_;
  UniqueFd socket_;
};

}  // namespace platform::system
