#pragma once

#include <map>
#include <optional>

#include "tests/support/display.h"

namespace e2e {

// From a window's top-left corner; from the opposite edge where negative.
struct Point {
  int x;
  int y;
};

// One user at the real client, with a home folder and a display of their own. The client takes CLASSROOM_SETTINGS and
// PULSE_SERVER from the test. A wait that runs out leaves failure.png in the home folder and throws.
class Client {
 public:
  // Window titles, as regular expressions. Of several windows the frontmost counts.
  static constexpr char kFirstPage[] = "^Tessel$";
  static constexpr char kFrontWindow[] = "";
  static constexpr char kLoginWindow[] = "^登录$";

  explicit Client(const std::string& name = "client", std::string program = "Tessel",
                  const test_support::DisplayOptions& display = {});

  // Kills the client that was started before. The home folder stays. The environment goes on top of the test's own,
  // as a client with a settings file or sound server of its own needs.
  void Start(const test_support::Command& arguments = {}, const std::map<std::string, std::string>& environment = {});
  // Through "课表" and the messenger's page, as one of the sample accounts.
  void LogIn(uint64_t uin);
  void ShowLoginWindow();
  // Waits for the user's first course in the course plan.
  void ShowCoursePlan();
  void OpenCourse();
  // Waits for a message box with two buttons, and takes the first.
  void AnswerYes() const;

  bool HasWindow(const std::string& title) const { return OnScreen(title, {}).has_value(); }
  void Await(const std::string& what, const std::function<bool()>& condition) const;
  void AwaitWindow(const std::string& title) const;
  void AwaitNoWindow(const std::string& title) const;
  // Colours are 0xRRGGBB.
  bool Shows(const std::string& title, Point place, uint32_t colour) const;
  void AwaitColour(const std::string& title, Point place, uint32_t colour) const;
  void Click(const std::string& title, Point place) const;
  void ClickOnColour(const std::string& title, Point place, uint32_t colour) const;
  // Where that place is on the screen. Nothing without the window.
  std::optional<Point> OnScreen(const std::string& title, Point place) const;
  // Writes <name>.png of the screen into the folder that $SCREENSHOTS names, if it names one.
  void Screenshot(const std::string& name) const;

  // What all clients in this home have logged so far, as text.
  std::string Log() const;
  void AwaitLog(const std::string& text) const;
  // Whether a line of the log after that many characters holds both texts.
  bool HasLogLine(size_t from, const std::string& text, const std::string& also) const;

  const std::filesystem::path& home() const { return home_; }
  const test_support::Display& display() const { return display_; }
  test_support::ChildProcess& process() { return *process_; }

 private:
  test_support::ProcessOptions Options() const;
  // Clicks the tab unless it is chosen already; then returns how much had been logged before the click.
  std::optional<size_t> ShowClassListTab();

  const std::filesystem::path home_;
  const std::string program_;
  test_support::Display display_;
  std::optional<test_support::ChildProcess> process_;
};

// The middle of a sample account's badge on a login page whose list begins that far below the window's top.
Point SampleAccount(uint64_t uin, int listTop);

inline constexpr uint32_t kAccentColour = 0x2196F3;

}  // namespace e2e
