#include "lite/application/pellixwrapper/base64_util.h"

#include "platform/base/encoding.h"

namespace Base64Util {

std::string Base64Encode(std::string_view bytes) { return platform::Base64Encode(bytes); }

std::string Base64Decode(std::string_view text) {
  const auto end = std::ranges::find_if_not(text, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  });
  text = {text.begin(), end};
  // One character alone holds no whole byte.
  if (text.size() % 4 == 1) text.remove_suffix(1);
  return platform::ToString(platform::Base64Decode(text).value_or(platform::Bytes()));
}

}  // namespace Base64Util
