#pragma once

#include <memory>

namespace mistra {

// Owns an OpenSSL object: `const auto key = Own(d2i_PUBKEY(...), EVP_PKEY_free)`.
template <class T, class Free>
std::unique_ptr<T, Free> Own(T* object, Free free) {
  return {object, free};
}

}  // namespace mistra
