#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::seconds kPause{2};
constexpr int kMaxPolls = 100;

enum Argument { kProgram = 1, kProcessId = 2, kCommand = 3, kArgumentCount = 4 };

std::errc ParseId(std::string_view text, int64_t& id) {
  if (text.size() > 1 && text[0] == '+' && std::isdigit(static_cast<unsigned char>(text[1]))) text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  return error == std::errc() && end != text.data() + text.size() ? std::errc::invalid_argument : error;
}

// Any other number would address a process group or, cut to 32 bits, an innocent process.
bool IsProcessId(int64_t id) { return id > 0 && id <= std::numeric_limits<pid_t>::max(); }

void WaitUntilGone(int64_t id) {
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    std::error_code error;
    const bool listed = std::filesystem::exists("/proc/" + std::to_string(id), error);
    if (error) std::cout << error.message();
    if (!listed) return;
    std::this_thread::sleep_for(kPause);
  }
}

void StartClient(const char* program, char* command) {
  char* const arguments[] = {command, nullptr};
  if (const int error = posix_spawn(nullptr, program, nullptr, nullptr, arguments, environ)) {
    std::cout << program << ": " << std::strerror(error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::cout << std::unitbuf << "命令行参数数量: " << argc << '\n';
  for (int i = 0; i < argc; ++i) std::cout << "args[" << i << "]=[" << argv[i] << "]\n";
  if (argc < kArgumentCount) {
    std::cout << "错误参数";
    return 0;
  }

  int64_t id = 0;
  if (const std::errc error = ParseId(argv[kProcessId], id); error != std::errc()) {
    std::cout << "传入了错误的pid, err:" << std::make_error_code(error).message();
    return 0;
  }

  std::this_thread::sleep_for(kPause);
  if (IsProcessId(id)) {
    kill(static_cast<pid_t>(id), SIGKILL);
    WaitUntilGone(id);
  }
  StartClient(argv[kProgram], argv[kCommand]);
  return 0;
}
