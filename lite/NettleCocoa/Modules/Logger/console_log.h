#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nettle {

// The process's own log lines. Standard error is this platform's log and cannot be read back, so every line the SDK
// writes there is also kept here, the last 200 of them.
struct BghConsoleLog {
  std::chrono::system_clock::time_point date;
  std::string sender;
  std::string messageText;
  int64_t messageID = 0;
  std::string PID;

  static void Record(std::string line);
  static std::vector<BghConsoleLog> allLogMessagesForCurrentProcess();
  static std::string logContent(const BghConsoleLog& entry);
  // The newest lines that fit in 30000 characters, oldest first, joined by "\r\n".
  static std::string logs();
  std::vector<BghConsoleLog> searchResultOfLog(std::string_view keyword) const;
};

}  // namespace nettle
