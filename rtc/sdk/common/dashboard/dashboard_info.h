#pragma once

#include <string>

// What the dashboard shows of one stream.
class VykCDashboardInfo {
 public:
  static constexpr size_t kMaxLogSize = 512'000;

  const std::string& status() const { return status_; }
  void setStatus(std::string status) { status_ = std::move(status); }

  const std::string& log() const { return log_; }
  // Appends a line. The oldest lines make room; a single one that is too long loses its beginning.
  void setLog(const std::string& line) {
    if (!log_.empty()) log_ += '\n';
    log_ += line;
    if (log_.size() <= kMaxLogSize) return;
    const size_t excess = log_.size() - kMaxLogSize;
    const size_t line_end = log_.find('\n', excess - 1);
    log_.erase(0, line_end == std::string::npos ? excess : line_end + 1);
  }

 private:
  std::string status_;
  std::string log_;
};
