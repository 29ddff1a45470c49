#include "tests/support/display.h"

#include <endian.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "tests/support/home.h"

namespace test_support {
namespace {

using std::to_string;

Display* current_display = nullptr;

// Outside the test's home, because a display may serve several tests.
std::filesystem::path NewFolder() {
  static int count = 0;
  const auto folder = ProgramHome() / ("display" + to_string(++count));
  std::filesystem::create_directories(folder);
  return folder;
}

// Waits until the program is ready, or says how it failed if it ends first or takes too long.
void AwaitReady(const ChildProcess& program, const std::string& name, const std::function<bool()>& ready) {
  if (WaitFor([&] { return !program.IsRunning() || ready(); }) && program.IsRunning()) return;
  const auto status = program.Wait(std::chrono::milliseconds(0));
  throw std::runtime_error(name + (status ? " ended with status " + to_string(*status) : " does not start in time") +
                           ": " + program.Errors());
}

// The server picks a free number and prints it once it accepts clients.
std::string AwaitName(const ChildProcess& server) {
  AwaitReady(server, "Xvfb", [&] { return server.Output().ends_with('\n'); });
  return ':' + to_string(std::stoi(server.Output()));
}

std::string Number(Display::Button button) { return to_string(static_cast<int>(button)); }

// The server keeps its screen in a file in the XWD format: a header of big-endian words, a colour table, the pixels.
Image ReadXwd(const std::string& file) {
  enum Word { kHeaderSize = 0, kWidth = 4, kHeight = 5, kBytesPerLine = 12, kColourCount = 19 };
  constexpr size_t kColourSize = 12;
  const auto word = [&](Word index) {
    uint32_t value;
    std::memcpy(&value, &file.at(index * sizeof value), sizeof value);
    return be32toh(value);
  };

  Image image{static_cast<int>(word(kWidth)), static_cast<int>(word(kHeight))};
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const size_t start = word(kHeaderSize) + word(kColourCount) * kColourSize;
  for (size_t y = 0; y < word(kHeight); ++y) {
    std::memcpy(&image.pixels[y * image.width], &file.at(start + y * word(kBytesPerLine)),
                image.width * sizeof(uint32_t));
  }
  for (uint32_t& pixel : image.pixels) pixel &= 0xffffff;
  return image;
}

}  // namespace

Display::Display(const DisplayOptions& options)
    : folder_(NewFolder()),
      server_({"Xvfb", "-displayfd", "1", "-screen", "0",
               to_string(options.width) + 'x' + to_string(options.height) + "x24", "-fbdir", folder_, "-nolisten",
               "tcp", "-noreset", "-nocursor"},
              {.directory = folder_}),
      name_(AwaitName(server_)),
      variable_("DISPLAY", name_) {
  StartWindowManager();
  if (options.compositing) {
    compositor_.emplace(Command{"xcompmgr", "-n"}, ProcessOptions{.directory = folder_});
    AwaitReady(*compositor_, "xcompmgr", [] {
      return RunCommand({"xdotool", "search", "--name", "^xcompmgr$"}).status == 0;
    });
  }
  earlier_ = std::exchange(current_display, this);
}

Display::~Display() {
  current_display = earlier_;
  compositor_.reset();
  window_manager_.reset();
  // Given the chance, the server removes its socket.
  server_.Signal(SIGTERM);
  server_.Wait();
}

Display* Display::Current() { return current_display; }

// The start-up command runs once the manager handles windows; its properties appear earlier than that.
void Display::StartWindowManager() {
  const auto ready = folder_ / "ready";
  window_manager_.emplace(Command{"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                          ProcessOptions{.directory = folder_});
  AwaitReady(*window_manager_, "openbox", [&] { return std::filesystem::exists(ready); });
}

void Display::Xdotool(Command arguments) const {
  arguments.insert(arguments.begin(), "xdotool");
  OutputOf(arguments, {.environment = {{"DISPLAY", name_}}});
}

void Display::MovePointer(int x, int y) const { Xdotool({"mousemove", to_string(x), to_string(y)}); }

void Display::Press(Button button) const { Xdotool({"mousedown", Number(button)}); }

void Display::Release(Button button) const { Xdotool({"mouseup", Number(button)}); }

void Display::Click(int x, int y, Button button) const {
  Xdotool({"mousemove", to_string(x), to_string(y), "click", "--delay", "0", Number(button)});
}

// The window manager may swallow a second click that comes within the same millisecond.
void Display::DoubleClick(int x, int y) const {
  Xdotool({"mousemove", to_string(x), to_string(y), "click", "--repeat", "2", "--delay", "20", Number(Button::kLeft)});
}

void Display::Drag(int from_x, int from_y, int to_x, int to_y) const {
  constexpr int kSteps = 5;
  MovePointer(from_x, from_y);
  Press();
  for (int step = 1; step <= kSteps; ++step) {
    MovePointer(from_x + (to_x - from_x) * step / kSteps, from_y + (to_y - from_y) * step / kSteps);
  }
  Release();
}

void Display::PressKey(const std::string& keys) const { Xdotool({"key", keys}); }

// A character that the keymap lacks is typed through a spare key that xdotool binds to it for the moment; the pause
// lets the client read that binding before the next character's replaces it.
void Display::Type(const std::string& text) const { Xdotool({"type", "--delay", "150", "--", text}); }

std::optional<uint32_t> Display::FindWindow(const std::string& title) const {
  const auto found =
      RunCommand({"xdotool", "search", "--onlyvisible", "--name", title}, {.environment = {{"DISPLAY", name_}}});
  if (found.status != 0) return std::nullopt;
  return std::stoul(found.output);
}

Image Display::Screenshot() const { return ReadXwd(ReadFile(folder_ / "Xvfb_screen0")); }

}  // namespace test_support
