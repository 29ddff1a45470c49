#pragma once

#include <openssl/types.h>

#include <memory>
#include <optional>
#include <string>

// The servers' own frame and cipher.
namespace service::rooms {

inline constexpr int kTagLength = 8;

struct Frame {
  static std::optional<Frame> Parse(std::string_view bytes);
  std::string Serialize() const;

  // An empty key, or an empty body, stays in the clear.
  Frame Sealed(const std::string& key) const;
  std::optional<Frame> Opened(const std::string& key) const;

  std::string head;
  std::string body;
};

// Of the signalling frame or media packet that a stream starts with; 0 while that cannot be told.
size_t PacketLength(std::string_view stream);

// AES-128-GCM, with the tag after the text.
std::optional<std::string> Gcm(bool seal, const std::string& key, std::string_view nonce, std::string_view input);

class ServerKey {
 public:
  ServerKey();

  std::string PublicHex() const;
  // Empty if the client's point is not on the curve.
  std::string Agree(const std::string& client_point) const;

 private:
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace service::rooms
