/*
 * Keeps the latest 200 log messages in memory and gives them back as entries, as one text or as
 * search results. Writers and readers share one mutex; readers copy the entries under it and
 * format the copy afterwards, so that slow formatting does not hold up logging.
 */
#include "lite/NettleCocoa/Modules/Logger/console_log.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "lite/NettleCocoa/Utility/helper.h"
#include "platform/base/text.h"

namespace nettle {
namespace {

constexpr size_t kKeptEntries = 200;
constexpr size_t kMostCharacters = 30000;

struct Ring {
  std::mutex mutex;
  std::deque<BghConsoleLog> entries;
  int64_t next_id = 1;
};

Ring& TheRing() {
  static Ring* ring = new Ring;  // Written to until the process ends.
  return *ring;
}

}  // namespace

void BghConsoleLog::Record(std::string line) {
  Ring& ring = TheRing();
  const std::lock_guard lock(ring.mutex);
  // Time and id are taken under the lock, so ids rise in the order of the entries.
  ring.entries.push_back(
      {std::chrono::system_clock::now(), "Nettle", std::move(line), ring.next_id++, std::to_string(getpid())});
  if (ring.entries.size() > kKeptEntries) ring.entries.pop_front();
}

std::vector<BghConsoleLog> BghConsoleLog::allLogMessagesForCurrentProcess() {
  Ring& ring = TheRing();
  const std::lock_guard lock(ring.mutex);
  return {ring.entries.begin(), ring.entries.end()};
}

std::string BghConsoleLog::logContent(const BghConsoleLog& entry) {
  return BghHelper::formatLocalTime(entry.date, true) + " " + entry.sender + "[" + entry.PID +
         "]: " + entry.messageText;
}

std::string BghConsoleLog::logs() {
  const std::vector<BghConsoleLog> entries = allLogMessagesForCurrentProcess();
  std::deque<std::string> taken;
  size_t total = 0;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    std::string line = logContent(*entry);
    // Goes from the newest entry back and stops at the first that does not fit, so the text has no
    // gaps: of lines of 12,000 bytes, two are kept. The line breaks added below are not counted.
    if (total + line.size() > kMostCharacters) break;
    total += line.size();
    taken.push_front(std::move(line));
  }
  std::string text;
  for (const std::string& line : taken) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

std::vector<BghConsoleLog> BghConsoleLog::searchResultOfLog(std::string_view keyword) const {
  std::vector<BghConsoleLog> found;
  const std::string wanted = platform::ToLower(keyword);
  for (const BghConsoleLog& entry : allLogMessagesForCurrentProcess()) {
    // Matches the whole formatted line, including date, sender and process id; an empty keyword
    // finds every entry.
    if (platform::ToLower(logContent(entry)).find(wanted) != std::string::npos) found.push_back(entry);
  }
  return found;
}

}  // namespace nettle
