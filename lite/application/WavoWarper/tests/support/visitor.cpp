/*
 * Runs a visitor program as a child process, writes commands into its named pipe and reads its
 * answers from its output. Ask ties the two together: it counts the earlier answers, sends the
 * command and waits for one more. Pictures come back through files in the child's home.
 */
#include "lite/application/WavoWarper/tests/support/visitor.h"

#include <sys/stat.h>

#include <sstream>

#include "tests/service/rooms/signal_server.h"
#include "tests/support/home.h"

namespace fs = std::filesystem;
using test_support::WaitFor;

namespace {

std::fstream OpenPipe(const fs::path& path) {
  fs::create_directories(path.parent_path());
  mkfifo(path.c_str(), S_IRUSR | S_IWUSR);
  // Opened for both reading and writing, as a pipe opened for writing alone would wait for a
  // reader, and the child starts only afterwards.
  return std::fstream(path, std::ios::in | std::ios::out);
}

test_support::ProcessOptions LivingIn(const fs::path& home) {
  test_support::ProcessOptions options{.directory = home};
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    options.environment[name] = home;
  }
  return options;
}

}  // namespace

Visitor::Visitor(const std::string& user)
    : m_user(user),
      m_home(test_support::Home() / user),
      m_pipe(OpenPipe(m_home / "commands")),
      m_process({test_support::BuiltProgram("rivu_visitor"), user, m_home / "commands"}, LivingIn(m_home)) {}

std::string Visitor::EnterCommand(unsigned room, int rights) const {
  return "enter " + std::to_string(room) + " " + std::to_string(rights) + " " +
         service::rooms::SignalServer::SignatureFor(m_user);
}

bool Visitor::Enter(unsigned room, int rights) {
  return Ask(EnterCommand(room, rights), "entered") == "0 " + std::to_string(room);
}

bool Visitor::Hears(const std::string& report, size_t times) const {
  // A child that has ended will report nothing more, so the wait stops early; the second count
  // then decides.
  return WaitFor([&] { return Reports(report).size() >= times || !m_process.IsRunning(); }) &&
         Reports(report).size() >= times;
}

std::vector<std::string> Visitor::Reports(const std::string& start) const {
  std::vector<std::string> reports;
  std::istringstream output(m_process.Output());
  // A last line without its line break may still be growing, so it is left for the next call.
  for (std::string line; std::getline(output, line) && !output.eof();) {
    if (line.starts_with(start)) reports.push_back(line);
  }
  return reports;
}

std::string Visitor::Ask(const std::string& command, const std::string& answer) {
  const size_t earlier = Reports(answer).size();
  Do(command);
  if (!Hears(answer, earlier + 1)) throw std::runtime_error(m_user + " does not answer " + command);
  // The first answer beyond the earlier ones. The extra 1 skips the blank, so an answer needs
  // something after its first word.
  return Reports(answer)[earlier].substr(answer.size() + 1);
}

Visitor::Seen Visitor::Look(const std::string& stream) {
  const int count = std::stoi(Ask("look " + stream, "pictures"));
  // Read only after the answer, which the child prints once the file is complete.
  return {count, test_support::ReadFile(m_home / stream)};
}
