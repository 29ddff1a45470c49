#pragma once

#include <cstdint>

// A native window. Both kinds of handle are X window ids; the flag says which operations apply.
struct CZuzHwnd {
  uintptr_t handle = 0;
  // False for a view, such as a widget's winId(). True for a window picked from the list of top-level windows.
  bool isWindowNumber = false;

  friend bool operator==(CZuzHwnd a, CZuzHwnd b) { return a.handle == b.handle; }
};
