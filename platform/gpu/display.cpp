/*
 * Opens EGL displays and keeps one for each value of $DISPLAY. Get tries the X server first and
 * falls back to Mesa's surfaceless platform. A cached display is handed out again while its X
 * connection still answers; otherwise it is replaced, and contexts that hold the old one keep it
 * through their shared pointers.
 */
#include "platform/gpu/display.h"

#include <EGL/eglext.h>

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <string>

namespace platform::gpu {
namespace {

// A visual of 0 asks for any off-screen configuration.
std::shared_ptr<Display> Initialize(EGLDisplay handle, xcb_connection_t* connection, xcb_visualid_t visual) {
  if (handle == EGL_NO_DISPLAY || !eglInitialize(handle, nullptr, nullptr)) return nullptr;
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                           visual ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT, EGL_NONE};
  std::array<EGLConfig, 512> configs;
  EGLint count = 0;
  // If the call fails, count stays 0 and the loop below finds nothing.
  eglChooseConfig(handle, wanted, configs.data(), configs.size(), &count);
  for (EGLConfig config : std::span(configs).first(count)) {
    EGLint its_visual = 0;
    eglGetConfigAttrib(handle, config, EGL_NATIVE_VISUAL_ID, &its_visual);
    // A window surface needs a configuration that matches the window's visual, so the first match
    // is taken in the order EGL returned them. Without a visual the first configuration will do.
    if (!visual || static_cast<xcb_visualid_t>(its_visual) == visual) {
      return std::make_shared<Display>(Display{handle, config, connection});
    }
  }
  eglTerminate(handle);
  return nullptr;
}

std::shared_ptr<Display> OpenDesktop() {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  std::shared_ptr<Display> display;
  if (!xcb_connection_has_error(connection)) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; skipped < screen; ++skipped) xcb_screen_next(&screens);
    const EGLAttrib attributes[] = {EGL_PLATFORM_XCB_SCREEN_EXT, screen, EGL_NONE};
    display = Initialize(eglGetPlatformDisplay(EGL_PLATFORM_XCB_EXT, connection, attributes), connection,
                         screens.data->root_visual);
  }
  // This also covers a failed connect, whose error object has to be released too. On success the
  // connection passes to the Display.
  if (!display) xcb_disconnect(connection);
  return display;
}

bool IsAlive(const Display& display) {
  if (!display.connection) return true;
  // The request itself is of no interest. Waiting for its reply makes XCB use the socket, so a
  // lost server shows in the error check.
  std::free(xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection), nullptr));
  return !xcb_connection_has_error(display.connection);
}

}  // namespace

std::shared_ptr<Display> Display::Get() {
  // Neither is destroyed at exit, when a media thread may still open a context.
  static auto& mutex = *new std::mutex;
  static auto& displays = *new std::map<std::string, std::shared_ptr<Display>>;
  const char* name = std::getenv("DISPLAY");

  std::lock_guard lock(mutex);
  // This is a reference into the map, so the assignments below replace the cached entry. A null
  // result is stored as well, but the next call tries again.
  auto& display = displays[name ? name : ""];
  if (display && IsAlive(*display)) return display;
  display = OpenDesktop();
  if (!display) {
    display =
        Initialize(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), nullptr, 0);
  }
  return display;
}

}  // namespace platform::gpu
