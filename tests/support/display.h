#pragma once

#include <deque>
#include <optional>
#include <string>

#include "tests/support/image.h"
#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace test_support {

struct DisplayOptions {
  int width = 1600;
  int height = 1000;
  bool compositing = false;
};

// An X server of the test's own, with a window manager. DISPLAY names it while this object lives.
// Input goes through the server, as a user's would, and has reached it when a call returns.
class Display {
 public:
  enum class Button { kLeft = 1, kMiddle, kRight, kWheelUp, kWheelDown };

  explicit Display(const DisplayOptions& options = {});
  ~Display();

  // The newest living display, or null.
  static Display* Current();

  const std::string& name() const { return name_; }

  void MovePointer(int x, int y) const;
  void Press(Button button = Button::kLeft) const;
  void Release(Button button = Button::kLeft) const;
  void Click(int x, int y, Button button = Button::kLeft) const;
  void DoubleClick(int x, int y) const;
  void Drag(int from_x, int from_y, int to_x, int to_y) const;

  // Keys by their X names: "Escape", "ctrl+z".
  void PressKey(const std::string& keys) const;
  // UTF-8 text. Throws if it holds more characters outside the keymap than the keymap has free keys.
  void Type(const std::string& text) const;

  // The id of a visible window whose title matches the regular expression.
  std::optional<uint32_t> FindWindow(const std::string& title) const;

  // The whole screen, without the pointer.
  Image Screenshot() const;

 private:
  void StartWindowManager();
  void Xdotool(Command arguments) const;
  void BindToKeys(const std::u32string& characters) const;

  const std::filesystem::path folder_;
  ChildProcess server_;
  const std::string name_;
  ScopedEnvironment variable_;
  std::optional<ChildProcess> window_manager_;
  std::optional<ChildProcess> compositor_;
  Display* earlier_ = nullptr;
  // The keys that the keymap leaves empty, whose two levels characters outside it are bound to for good.
  struct Binding {
    char32_t character;
    int key;
    int level;
  };
  mutable std::optional<std::deque<Binding>> free_places_;
  mutable std::deque<Binding> bound_;  // The oldest first.
};

}  // namespace test_support
