#include "tests/support/display.h"

#include <endian.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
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

// Malformed bytes are left out.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string characters;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xe ? 3 : lead >> 3 == 0x1e ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
      ++at;
      continue;
    }
    char32_t character = length == 1 ? lead : lead & (0x7f >> length);
    bool valid = true;
    for (size_t next = 1; next < length; ++next) {
      const auto byte = static_cast<unsigned char>(text[at + next]);
      valid = valid && byte >> 6 == 0x2;
      character = character << 6 | (byte & 0x3f);
    }
    if (valid) characters += character;
    at += valid ? length : 1;
  }
  return characters;
}

// The keys that the server's keymap leaves without a symbol, lowest first.
std::deque<int> EmptyKeys(const std::string& display) {
  std::deque<int> keys;
  std::istringstream table(OutputOf({"xmodmap", "-pke"}, {.environment = {{"DISPLAY", display}}}));
  for (std::string line; std::getline(table, line);) {
    int key = 0;
    char rest[2] = {};
    // "keycode  93 =" with nothing after the sign.
    if (std::sscanf(line.c_str(), " keycode %d = %1s", &key, rest) == 1) keys.push_back(key);
  }
  return keys;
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

// Left to itself, xdotool types a character that the keymap lacks through a spare key that it binds for the moment
// and clears right after; a busy client reads the keymap later than that and finds the key empty, or bound to the next
// character. So each such character gets a key of its own before the typing starts, and keeps it.
void Display::Type(const std::string& text) const {
  std::u32string outside;
  for (const char32_t character : DecodeUtf8(text)) {
    if (character >= 0x80 && outside.find(character) == std::u32string::npos) outside += character;
  }
  BindToKeys(outside);
  Xdotool({"type", "--", text});
}

// Each empty key takes two characters, the second with shift. Once all are taken, the oldest binding that these
// characters do not need moves to a new one: a test that types many different such characters awaits each text before
// it types the next.
void Display::BindToKeys(const std::u32string& characters) const {
  if (!free_places_) {
    free_places_.emplace();
    for (const int key : EmptyKeys(name_)) {
      for (const int level : {0, 1}) free_places_->push_back({0, key, level});
    }
  }
  std::set<int> changed;
  for (const char32_t character : characters) {
    const auto bound = [&](const Binding& binding) { return binding.character == character; };
    if (std::any_of(bound_.begin(), bound_.end(), bound)) continue;
    Binding place;
    if (!free_places_->empty()) {
      place = free_places_->front();
      free_places_->pop_front();
    } else {
      const auto oldest = std::find_if(bound_.begin(), bound_.end(), [&](const Binding& binding) {
        return characters.find(binding.character) == std::u32string::npos;
      });
      if (oldest == bound_.end())
        throw std::invalid_argument("the keymap has no free key for all " + to_string(characters.size()) +
                                    " characters of the text that lie outside it");
      place = *oldest;
      bound_.erase(oldest);
    }
    place.character = character;
    bound_.push_back(place);
    changed.insert(place.key);
  }
  if (changed.empty()) return;
  // A key's symbols are set together.
  Command xmodmap{"xmodmap"};
  for (const int key : changed) {
    std::string symbols[2] = {"NoSymbol", "NoSymbol"};
    for (const Binding& binding : bound_) {
      if (binding.key != key) continue;
      char name[16];
      std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(binding.character));
      symbols[binding.level] = name;
    }
    xmodmap.insert(xmodmap.end(), {"-e", "keycode " + to_string(key) + " = " + symbols[0] + ' ' + symbols[1]});
  }
  OutputOf(xmodmap, {.environment = {{"DISPLAY", name_}}});
}

std::optional<uint32_t> Display::FindWindow(const std::string& title) const {
  const auto found =
      RunCommand({"xdotool", "search", "--onlyvisible", "--name", title}, {.environment = {{"DISPLAY", name_}}});
  if (found.status != 0) return std::nullopt;
  return std::stoul(found.output);
}

Image Display::Screenshot() const { return ReadXwd(ReadFile(folder_ / "Xvfb_screen0")); }

}  // namespace test_support
