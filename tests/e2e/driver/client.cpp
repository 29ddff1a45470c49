/*
 * Drives one client program as a user would, on a display of its own: it finds windows by title,
 * clicks at places in them, and judges the outcome from pixel colours and the text of the client's
 * log. OnScreen turns a place in a window into a screen position anew for each look or click, so
 * windows may move in between. Waiting goes through Await, which throws when time runs out. Clicks
 * that may get lost sit inside such a wait, with a shorter wait of their own, so that they are
 * repeated until their effect shows.
 */
#include "tests/e2e/driver/client.h"

#include <QBuffer>
#include <regex>
#include <set>

#include "lite/framework/edubase/edudebug/logcontroller/log_converter.h"
#include "platform/desktop/window_list.h"
#include "tests/service/core/directory.h"
#include "tests/support/home.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

// A hovered button is a little lighter.
constexpr int kColourTolerance = 24;

constexpr Point kClassListTab{38, 162};
constexpr Point kFirstCourseButton{-85, 138};
constexpr uint32_t kColumnColour = 0xF6F7F9;
constexpr int kMessengerListTop = 219;

}  // namespace

// The badges stand in two columns 155 pixels apart, in rows 62 pixels apart, filled row by row in
// the directory's order. The fourth account (index 3) in a list that begins at 219 has its middle
// at 60 + 155 = 215 and 219 + 26 + 62 = 307.
Point SampleAccount(uint64_t uin, int listTop) {
  const service::Directory directory;
  const int index = static_cast<int>(directory.FindAccount(uin) - directory.accounts.data());
  return {60 + index % 2 * 155, listTop + 26 + index / 2 * 62};
}

Client::Client(const std::string& name, std::string program, const DisplayOptions& display)
    : home_(Home() / name), program_(std::move(program)), display_(display) {
  for (const char* folder : {"run", "tmp"}) {
    fs::create_directories(home_ / folder);
    // Replaces the mode with 0700, since the XDG rules want a runtime folder that only its owner
    // can enter.
    fs::permissions(home_ / folder, fs::perms::owner_all);
  }
}

// The condition runs repeatedly and may itself act, as the clicking ones do, so it must bear being
// run again after a try that failed.
void Client::Await(const std::string& what, const std::function<bool()>& condition) const {
  if (WaitFor(condition)) return;
  display_.Screenshot().SavePng(home_ / "failure.png");
  throw std::runtime_error("waited in vain for " + what);
}

// Every folder that the client would look up through these variables lies below its own home, so
// clients of different names keep their settings and logs apart.
ProcessOptions Client::Options() const {
  return {.environment = {{"DISPLAY", display_.name()},
                          {"QT_FONT_DPI", "96"},  // One pixel of a window is one of the screen.
                          {"HOME", home_},
                          {"XDG_CONFIG_HOME", home_ / ".config"},
                          {"XDG_DATA_HOME", home_ / ".local/share"},
                          {"XDG_CACHE_HOME", home_ / ".cache"},
                          {"XDG_STATE_HOME", home_ / ".local/state"},
                          {"XDG_RUNTIME_DIR", home_ / "run"},
                          {"TMPDIR", home_ / "tmp"}},
          .directory = home_};
}

void Client::Start(const Command& arguments, const std::map<std::string, std::string>& environment) {
  Command command{BuiltProgram(program_)};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options = Options();
  // Assigning by name lets the caller's values replace those from Options as well as add new ones.
  for (const auto& [name, value] : environment) options.environment[name] = value;
  process_.emplace(command, options);
}

// A click can come while the window still slides in, or while the tab ignores the pointer after the last.
void Client::ShowLoginWindow() {
  // A user who sees it does not click the tab again, which would put the first page in front.
  if (HasWindow(kLoginWindow)) return;
  // The page's left column must be painted before a click on the tab makes sense.
  AwaitColour(kFirstPage, {10, 300}, kColumnColour);
  Await("the login window", [this] {
    Click(kFirstPage, kClassListTab);
    return WaitFor([this] { return HasWindow(kLoginWindow); }, std::chrono::seconds(3));
  });
}

void Client::LogIn(uint64_t uin) {
  ShowLoginWindow();
  // A click that comes while the window still slides in is lost.
  const Point account = SampleAccount(uin, kMessengerListTop);
  Await("the login", [&] {
    // A login that finishes only after the five seconds of the try before is noticed here, before
    // another click.
    if (!HasWindow(kLoginWindow)) return true;
    if (Shows(kLoginWindow, account, kAccentColour)) Click(kLoginWindow, account);
    return WaitFor([this] { return !HasWindow(kLoginWindow); }, std::chrono::seconds(5));
  });
  AnswerYes();  // To remembering the login.
}

// The button's place counts from the right and bottom edges. Once the box is gone, the same place
// is looked up in whatever window is then frontmost, and the wait ends when it has another colour
// there.
void Client::AnswerYes() const {
  constexpr Point kYesButton{-190, -29};
  ClickOnColour(kFrontWindow, kYesButton, kAccentColour);
  Await("the box to close", [&] { return !Shows(kFrontWindow, kYesButton, kAccentColour); });
}

std::optional<size_t> Client::ShowClassListTab() {
  constexpr Point kSelectedTabIcon{31, 148};  // Above the lines on the calendar.
  constexpr uint32_t kSelectedColour = 0x2080F7;
  AwaitColour(kFirstPage, {10, 300}, kColumnColour);
  if (Shows(kFirstPage, kSelectedTabIcon, kSelectedColour)) return std::nullopt;
  size_t clicked = 0;
  Await("the class list's tab", [&] {
    // Taken before the click, so that whatever the click causes to be logged lies behind this
    // offset.
    clicked = Log().size();
    Click(kFirstPage, kClassListTab);
    return WaitFor([&] { return Shows(kFirstPage, kSelectedTabIcon, kSelectedColour); }, std::chrono::seconds(2));
  });
  return clicked;
}

void Client::ShowCoursePlan() {
  ShowClassListTab();
  AwaitColour(kFirstPage, kFirstCourseButton, kAccentColour);
}

// A plan that has to load is awaited only if the tab was really clicked; with the tab already
// chosen, no new load would show up in the log.
void Client::OpenCourse() {
  constexpr char kEntered[] = "StartClassRoom:courseid:";
  // The tab loads the plan anew, and the page before it goes on showing its button meanwhile, deaf to clicks.
  if (const auto clicked = ShowClassListTab())
    Await("the course plan to load", [&] { return HasLogLine(*clicked, "OnLoadComplete 200, ", "/plan.html"); });
  // The plan may still be drawing itself anew after an earlier click on the tab, and a click on it then is lost;
  // one that it takes shows in the log at once.
  Await("the classroom", [&] {
    AwaitColour(kFirstPage, kFirstCourseButton, kAccentColour);
    // An entry into a classroom from earlier in the same log lies before this offset and does not
    // count.
    const size_t earlier = Log().size();
    Click(kFirstPage, kFirstCourseButton);
    return WaitFor([&] { return Log().find(kEntered, earlier) != std::string::npos; }, std::chrono::seconds(10));
  });
}

void Client::AwaitWindow(const std::string& title) const {
  Await("the window " + title, [&] { return HasWindow(title); });
}

void Client::AwaitNoWindow(const std::string& title) const {
  Await("the end of the window " + title, [&] { return !HasWindow(title); });
}

// The first match wins, so the frontmost window counts only as long as ListWindows lists windows
// front to back. In a window at 100,50 that is 1000 wide, the place {-85, 138} gives x = 100 - 85
// + 1000 = 1015 and y = 188; -1 means the last column or row.
std::optional<Point> Client::OnScreen(const std::string& title, Point place) const {
  // ListWindows is given no display, so the variable names this client's for the length of the
  // call. It belongs to the whole test process, not to one thread.
  const ScopedEnvironment ownDisplay("DISPLAY", display_.name());
  for (const platform::desktop::WindowInfo& window : platform::desktop::ListWindows()) {
    if (!window.on_screen || !std::regex_search(window.title, std::regex(title))) continue;
    const auto& bounds = window.bounds;
    return Point{bounds.x + place.x + (place.x < 0 ? bounds.width : 0),
                 bounds.y + place.y + (place.y < 0 ? bounds.height : 0)};
  }
  return std::nullopt;
}

bool Client::Shows(const std::string& title, Point place, uint32_t colour) const {
  const std::optional<Point> point = OnScreen(title, place);
  const Image screen = display_.Screenshot();
  // A window can reach beyond the screen, where there is no pixel to read. The pixel comes from
  // the screen, so another window lying over the place is what gets judged.
  return point && point->x >= 0 && point->x < screen.width && point->y >= 0 && point->y < screen.height &&
         ColourDistance(screen.At(point->x, point->y), colour) <= kColourTolerance;
}

void Client::AwaitColour(const std::string& title, Point place, uint32_t colour) const {
  Await("a colour at " + std::to_string(place.x) + ',' + std::to_string(place.y) + " of " + title,
        [&] { return Shows(title, place, colour); });
}

void Client::Click(const std::string& title, Point place) const {
  std::optional<Point> point;
  Await("the window " + title, [&] { return (point = OnScreen(title, place)).has_value(); });
  // Await throws unless the window was found, so the point is set here.
  display_.Click(point->x, point->y);
}

void Client::ClickOnColour(const std::string& title, Point place, uint32_t colour) const {
  AwaitColour(title, place, colour);
  Click(title, place);
}

void Client::Screenshot(const std::string& name) const {
  if (const char* folder = std::getenv("SCREENSHOTS"))
    display_.Screenshot().SavePng(fs::path(folder) / (name + ".png"));
}

// Converts all log files anew on each call. The set sorts them by path, so that they are joined in
// the same order each time; offsets that callers keep rely on this, and on new text coming after
// the old.
std::string Client::Log() const {
  std::set<fs::path> files;
  std::error_code ignored;
  // With the error code, a folder that does not exist yet gives an empty log instead of an
  // exception.
  for (fs::recursive_directory_iterator entry(home_ / ".local/share", ignored), end; entry != end;
       entry.increment(ignored)) {
    if (entry->path().extension() == ".tlg") files.insert(entry->path());
  }
  QBuffer text;
  text.open(QIODevice::WriteOnly);
  for (const fs::path& file : files) BaseLib::Private::ConvertLogToText(ReadFile(file), text);
  return text.data().toStdString();
}

// The second text is sought from the first one to the end of its line, so it must not come before
// it. A last line without a line break counts too.
bool Client::HasLogLine(size_t from, const std::string& text, const std::string& also) const {
  const std::string log = Log();
  for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) {
    const size_t end = log.find('\n', at);
    if (log.substr(at, end == std::string::npos ? end : end - at).find(also) != std::string::npos) return true;
  }
  return false;
}

// Searches from the log's beginning, so a text logged before the call ends the wait at once.
void Client::AwaitLog(const std::string& text) const {
  Await("the log to say " + text, [&] { return Log().find(text) != std::string::npos; });
}

}  // namespace e2e
