#pragma once

#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class QObject;

namespace BaseLib::BaseUtil {

enum BizFrequencyType : int { BizFrequency_NoisyPush = 0 };

// Counts this call, and tells whether the type's count in the present two-second window has reached the limit.
// Any thread.
bool IsBizFrequencyReachIn2Sec(BizFrequencyType type, unsigned limit);

// UTF-8, or else UTF-16 in the machine's byte order, up to the first zero. False leaves `text` as it was.
bool ReadTextFile(const QString& path, QString& text, bool asUtf8 = true);
bool WriteTextFile(const QString& path, const QString& text);

// The current user's numeric id, 0 until it is known. Any thread.
void SetSelfTinyID(unsigned long long id);
unsigned long long GetSelfTinyID();

// A null or empty prefix is reported and matches nothing.
bool StdString_StartWith(const std::string& text, const char* prefix);

// The client keeps no per-process times: this reports a fault and never calls back.
struct tagProcessTimeInfo {};
using CpuUsageCallback = std::function<void(bool, int, QString, std::multimap<double, tagProcessTimeInfo>)>;
void DumpTopCpuUsageProgress(QObject* receiver, int count, const CpuUsageCallback& callback);

}  // namespace BaseLib::BaseUtil

namespace BaseLib::ConCurrent {

// A plain lock within the process: neither the name nor the time-out is used.
class SysMutex {
 public:
  explicit SysMutex(const QString& /*name*/) {}

  bool lock(int /*timeout*/ = -1) {
    mutex_.lock();
    return true;
  }
  bool unlock() {
    mutex_.unlock();
    return true;
  }

 private:
  std::mutex mutex_;
};

}  // namespace BaseLib::ConCurrent
