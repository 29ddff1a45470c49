#pragma once

#include "lite/framework/edubase/context/event.h"

// Fired through the global controller.
namespace Zuz::Core::Event {

struct Evt_AppWillQuit : ZuzEvent<"AppWillQuit"> {};
struct Evt_EnterOrEndClassRoom : ZuzEvent<"EnterOrEndClassRoom"> {
  quint64 termId = 0;
  bool entered = false;
};
// The system has handed the client a URL, and the command protocol has seen it.
struct Evt_SetUrlSchemes : ZuzEvent<"SetUrlSchemes"> {};
// Reaches the hosted pages as "OnZuzThemeChange".
struct Evt_ContextThemeChange : ZuzEvent<"ContextThemeChange"> {
  QString themeName;  // "dark" or "light".
};
// The main windows listen, but no desktop here has a dock that fires it.
struct Evt_DockIconClicked : ZuzEvent<"DockIconClicked"> {};

}  // namespace Zuz::Core::Event
