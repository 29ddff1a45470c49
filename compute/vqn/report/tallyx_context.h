#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

// The usage-report library: records of key/value items, escaped and turned into one report string each, and the
// reporter that can post such strings. A finished record is logged; every operation holds the context's lock.
namespace tallyx {

class Reporter;
using CustomHttpFunc = void (*)(const char* url, unsigned char* data, int length);

class TallyxContext {
 public:
  TallyxContext();
  ~TallyxContext();

  int Initialize(const std::string& url, const std::string& table, const std::string& key);
  int Uninitialize();
  int SetCustomHttpFunc(CustomHttpFunc func);
  int GenReportData(int64_t& id);
  int AddReportItm(int64_t id, const std::string& key, const std::string& value);
  int DoReport(int64_t id);

  static std::string EncodeReportValue(const std::string& value);
  std::string GenerateReportString(const std::map<std::string, std::string>& items);
  void AddCommonReportString(std::ostringstream& out);

 private:
  std::map<int64_t, std::map<std::string, std::string>> reports_;
  std::shared_ptr<Reporter> reporter_;
  std::mutex lock_;
  std::string table_;
  int64_t next_id_ = 0;
};

std::string ReplaceString(std::string text, const std::string& from, const std::string& to, int count);
int GetRunningPlatform();
int64_t GetGmtTimeStamp();
std::string GetSystemInfo();

}  // namespace tallyx
