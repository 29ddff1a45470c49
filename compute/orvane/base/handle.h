#pragma once

#include <memory>

namespace orvane {

template <auto Close>
struct Closer {
  void operator()(auto* handle) const { Close(handle); }
};

// Owns what an `open` function returned.
template <typename Record, auto Close>
using Handle = std::unique_ptr<Record, Closer<Close>>;

}  // namespace orvane
