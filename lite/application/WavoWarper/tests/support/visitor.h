#pragma once

#include <filesystem>
#include <fstream>

#include "tests/support/process.h"

// Somebody in a process of their own, with a home of their own, who uses Rivu. See rivu_visitor for the commands.
class Visitor {
 public:
  static constexpr int kAnchor = 255;
  static constexpr int kAudience = 254;

  explicit Visitor(const std::string& user);

  void Do(const std::string& commands) { m_pipe << commands << std::endl; }
  std::string EnterCommand(unsigned room, int rights) const;
  // Whether the entry succeeded.
  [[nodiscard]] bool Enter(unsigned room, int rights);

  // Waits until the report has come that many times in all.
  [[nodiscard]] bool Hears(const std::string& report, size_t times = 1) const;
  // The reports so far that start with the text.
  std::vector<std::string> Reports(const std::string& start = "") const;
  // The answer to a command, without its first word.
  std::string Ask(const std::string& command, const std::string& answer);

  struct Seen {
    int count;
    std::string picture;  // I420; empty when blank.
  };
  Seen Look(const std::string& stream);

  const test_support::ChildProcess& process() const { return m_process; }

 private:
  const std::string m_user;
  const std::filesystem::path m_home;
  std::fstream m_pipe;
  test_support::ChildProcess m_process;
};
