#include "platform/desktop/input_monitor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/desktop/key_codes.h"
#include "tests/support/display.h"
#include "tests/support/wait.h"

namespace platform::desktop {
namespace {

// The server's codes for the keys below, as Xvfb's evdev layout numbers them.
enum XCode : uint32_t {
  kA = 38,
  kF1 = 67,
  kShiftL = 50,
  kControlR = 105,
  kAltL = 64,
  kSuperL = 133,
  kCapsLock = 66,
  kLeft = 113,
  kKeypad7 = 79,
  kInsert = 118,
  kReturn = 36,
  kSpace = 65,
  kEscape = 9,
};

// Two levels a key: a, A for the letter; the others type nothing.
KeyboardState Letters() {
  std::vector<uint32_t> syms(2 * 256, 0);
  syms[(kA - 8) * 2] = 'a';
  syms[(kA - 8) * 2 + 1] = 'A';
  return KeyboardState(8, 2, std::move(syms));
}

TEST(KeyboardState, PressesCarryTheKeysCodeTheHeldModifiersAndTheKeyGroupsBits) {
  const struct {
    uint32_t x_code;
    uint16_t code;
    uint32_t group;
  } keys[] = {
      {kA, 0, 0},
      {kReturn, 36, 0},
      {kSpace, 49, 0},
      {kEscape, 53, 0},
      {kLeft, 123, kNumericPadModifier | kFunctionModifier},
      {kKeypad7, 89, kNumericPadModifier},
      {kF1, 122, kFunctionModifier},
      {kInsert, 114, kHelpModifier | kFunctionModifier},
  };
  KeyboardState keyboard = Letters();
  for (const auto& key : keys) {
    const std::optional<KeyPress> press = keyboard.Press(key.x_code);
    ASSERT_TRUE(press) << key.x_code;
    EXPECT_EQ(press->code, key.code) << key.x_code;
    EXPECT_EQ(press->modifiers, key.group) << key.x_code;
    keyboard.Release(key.x_code);
  }
  EXPECT_EQ(KeyboardState::CodeOf(255), KeyPress::kUnknownKey);
}

TEST(KeyboardState, ModifierKeysChangeOnlyTheStateAndCapsLockToggles) {
  KeyboardState keyboard = Letters();
  EXPECT_FALSE(keyboard.Press(kShiftL));
  EXPECT_FALSE(keyboard.Press(kSuperL));
  std::optional<KeyPress> press = keyboard.Press(kA);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->modifiers, kShiftModifier | kCommandModifier) << "Super is Command";
  EXPECT_EQ(press->characters, "A");
  keyboard.Release(kShiftL);
  keyboard.Release(kSuperL);
  EXPECT_FALSE(keyboard.Press(kAltL));
  EXPECT_FALSE(keyboard.Press(kControlR));
  EXPECT_EQ(keyboard.Press(kA)->modifiers, kOptionModifier | kControlModifier) << "Alt is Option";
  keyboard.Release(kAltL);
  keyboard.Release(kControlR);
  EXPECT_EQ(keyboard.Press(kA)->characters, "a");

  keyboard.Press(kCapsLock);
  keyboard.Release(kCapsLock);
  EXPECT_EQ(keyboard.Press(kA)->modifiers, kCapsLockModifier);
  keyboard.Press(kCapsLock);
  EXPECT_EQ(keyboard.Press(kA)->modifiers, 0u);
}

TEST(KeyboardState, KeysymsGiveTheirCharacters) {
  EXPECT_EQ(CharactersOf('q'), "q");
  EXPECT_EQ(CharactersOf(0xE9), "\xC3\xA9");            // é, Latin-1
  EXPECT_EQ(CharactersOf(0x01004E2D), "\xE4\xB8\xAD");  // 中, by its code point
  EXPECT_EQ(CharactersOf(0xFF0D), "") << "Return types nothing";
}

// Keys and presses made through the server, as in another program's window, reach the monitor.
TEST(InputMonitor, SeesKeysAndLeftPressesAnywhereOnTheDisplay) {
  test_support::Display display;
  ASSERT_TRUE(CanMonitorInput());
  std::mutex mutex;
  std::vector<KeyPress> keys;
  int presses = 0;
  std::unique_ptr<InputMonitor> monitor = InputMonitor::Start(
      [&](const KeyPress& key) {
        const std::lock_guard lock(mutex);
        keys.push_back(key);
      },
      [&] {
        const std::lock_guard lock(mutex);
        ++presses;
      });
  ASSERT_TRUE(monitor);
  const auto count = [&] {
    const std::lock_guard lock(mutex);
    return keys.size();
  };
  // The selection is made before Start returns, but a first key shows that the server delivers.
  display.PressKey("super+shift+a");
  ASSERT_TRUE(test_support::WaitFor([&] { return count() >= 1; }));
  display.Click(200, 200);
  display.Click(300, 300, test_support::Display::Button::kRight);
  display.Click(250, 250);
  display.PressKey("Left");
  ASSERT_TRUE(test_support::WaitFor([&] {
    const std::lock_guard lock(mutex);
    return keys.size() >= 2 && presses >= 2;
  })) << keys.size()
      << " keys, " << presses << " presses";
  const std::lock_guard lock(mutex);
  EXPECT_EQ(keys[0].code, 0);
  EXPECT_EQ(keys[0].modifiers, kShiftModifier | kCommandModifier);
  EXPECT_EQ(keys[1].code, 123);
  EXPECT_EQ(keys[1].modifiers, kNumericPadModifier | kFunctionModifier) << "the held keys were released";
  EXPECT_EQ(presses, 2) << "the right button is not reported";
}

}  // namespace
}  // namespace platform::desktop
