/*
 * Gives a test program a temporary folder as its home, and each test a numbered folder inside it.
 * ScopedProgramHome makes the outer folder, detaches the process from the user's session and moves
 * in; the listener that RunTests registers then moves the process into a fresh home before each
 * test and back out after it. Two paths at namespace scope hold the current state, and the path
 * functions read them. The moves change the environment of the whole process, so children started
 * later inherit them.
 */
#include "tests/support/home.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "tests/support/display.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

constexpr std::pair<const char*, const char*> kXdgFolders[] = {
    {"XDG_CONFIG_HOME", ".config"},     {"XDG_DATA_HOME", ".local/share"}, {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"}, {"XDG_RUNTIME_DIR", "run"},        {"TMPDIR", "tmp"},
};

// Both are empty until a ScopedProgramHome has been constructed.
fs::path program_home;
fs::path current_home;

// May be called again for a folder that exists already, as happens when the process returns to the
// program's home after each test.
void MoveInto(const fs::path& home) {
  current_home = home;
  setenv("HOME", home.c_str(), 1);
  for (const auto& [variable, folder] : kXdgFolders) {
    fs::create_directories(home / folder);
    // Replaces the mode rather than adding to it, so group and others lose their access; a runtime
    // directory must belong to its user alone.
    fs::permissions(home / folder, fs::perms::owner_all);
    setenv(variable, (home / folder).c_str(), 1);
  }
}

// Keeps tests away from the desktop, the sound server, the proxy and the deployment of whoever runs them.
void LeaveUserSession() {
  for (const char* variable : {"CLASSROOM_SETTINGS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "http_proxy",
                               "https_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
    unsetenv(variable);
  }
  setenv("PULSE_SERVER", "unix:/nonexistent", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);  // Mesa would go on writing into the first test's home.
}

bool KeepsAllHomes() { return std::getenv("KEEP_TEST_HOMES") != nullptr; }

// Swallows errors, because it also runs in a destructor, where an exception would end the program.
void Remove(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

class HomeKeeper : public testing::EmptyTestEventListener {
 public:
  // Homes are numbered rather than named, because the path of a socket in one must fit in 107 bytes.
  void OnTestStart(const testing::TestInfo&) override { MoveInto(program_home / std::to_string(++count_)); }

  // Only the first failure of a test is pictured: later ones find the file and leave it alone.
  void OnTestPartResult(const testing::TestPartResult& result) override {
    const fs::path screenshot = current_home / "failure.png";
    if (result.failed() && Display::Current() && !fs::exists(screenshot)) {
      Display::Current()->Screenshot().SavePng(screenshot);
    }
  }

  void OnTestEnd(const testing::TestInfo& test) override {
    // Copied first, because MoveInto overwrites current_home. The variables point elsewhere before
    // the folder goes.
    const fs::path home = current_home;
    MoveInto(program_home);
    if (test.result()->Failed() || KeepsAllHomes()) {
      std::cout << "The files of " << test.test_suite_name() << '.' << test.name() << " are kept in " << home << '\n';
    } else {
      Remove(home);
    }
  }

 private:
  int count_ = 0;
};

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

fs::path Home() { return current_home; }

fs::path ProgramHome() { return program_home; }

// An absolute SOURCE_ROOT replaces the program's folder in the join; a relative one is resolved
// from there.
fs::path SourcePath(std::string_view relative) { return (ProgramFolder() / SOURCE_ROOT / relative).lexically_normal(); }

fs::path BuiltProgram(std::string_view name) { return ProgramFolder() / name; }

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream contents;
  // An empty file sets the fail bit of contents here, yet str() still returns an empty string, so
  // it does not count as an error.
  contents << in.rdbuf();
  return std::move(contents).str();
}

void WriteFile(const fs::path& file, std::string_view contents) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // The flush brings a write error out here; the stream's destructor would hide it.
  if (!(out << contents << std::flush)) throw std::runtime_error("cannot write " + file.string());
}

ScopedProgramHome::ScopedProgramHome() {
  // Read before MoveInto points TMPDIR into the new home. mkdtemp then fills in the X's in place,
  // so the string ends up holding the real name.
  std::string folder = fs::temp_directory_path() / "quillon-test-XXXXXX";
  if (!mkdtemp(folder.data())) throw std::system_error(errno, std::generic_category(), folder);
  program_home = folder;
  LeaveUserSession();
  MoveInto(program_home);
}

ScopedProgramHome::~ScopedProgramHome() {
  if (!kept_ && !KeepsAllHomes()) Remove(program_home);
}

int RunTests(int argc, char** argv) {
  ScopedProgramHome home;
  testing::InitGoogleMock(&argc, argv);
  // GoogleTest takes ownership of the listener and deletes it.
  testing::UnitTest::GetInstance()->listeners().Append(new HomeKeeper);
  const int result = RUN_ALL_TESTS();
  // The homes of failed tests lie inside the program's home, so that must stay as well.
  if (result != 0) home.Keep();
  return result;
}

}  // namespace test_support
