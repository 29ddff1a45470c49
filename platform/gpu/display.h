#pragma once

#define EGL_NO_X11
#include <EGL/egl.h>
#include <xcb/xcb.h>

#include <memory>

namespace platform::gpu {

// An initialised EGL display: the desktop's, or an off-screen one where there is no desktop. It is never closed,
// because drivers do not take well to being unloaded.
struct Display {
  // Null when neither can be opened.
  static std::shared_ptr<Display> Get();

  EGLDisplay handle = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  // Null when off-screen. Unlike Xlib, XCB does not end the process over a vanished window or server.
  xcb_connection_t* connection = nullptr;
};

}  // namespace platform::gpu
