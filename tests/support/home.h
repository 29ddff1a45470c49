#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// The folder that HOME names: new for each test, and the program's own outside of tests.
std::filesystem::path Home();

// The folder that lasts as long as the test program.
std::filesystem::path ProgramHome();

// A file of the checkout, given from its root.
std::filesystem::path SourcePath(std::string_view relative);

// A program of this build. Name it under NEEDS so that it is built with the test.
std::filesystem::path BuiltProgram(std::string_view name);

// These throw when they fail. WriteFile makes the folders on the way.
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view contents);

// Gives the program a private home, which is removed with this object. RunTests makes one; so may a benchmark.
class ScopedProgramHome {
 public:
  ScopedProgramHome();
  ScopedProgramHome(const ScopedProgramHome&) = delete;
  ScopedProgramHome& operator=(const ScopedProgramHome&) = delete;
  ~ScopedProgramHome();

  void Keep() { kept_ = true; }

 private:
  bool kept_ = false;
};

// Initialises GoogleTest and runs the tests, each in a home of its own. For programs with their own main().
int RunTests(int argc, char** argv);

}  // namespace test_support
