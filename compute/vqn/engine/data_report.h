#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The usage record of one engine: how it loaded, how often and how fast it ran, when it unloaded. Kept in the
// context's reporter; nothing is recorded when the context has none.
namespace vqn {

class VqnEngine;
class VqnModelEngine;

class VqnDataReport {
 public:
  explicit VqnDataReport(VqnEngine* engine);
  virtual ~VqnDataReport();

  virtual void RecordSingleForward(uint64_t microseconds);
  virtual void RecordModelLoad(int code) = 0;
  virtual void RecordModelUnload();
  virtual int DoReport();

  uint64_t forward_count() const { return forward_count_; }
  int64_t record_id() const { return record_id_; }

 protected:
  bool HasReporter() const;
  void Add(const char* key, const std::string& value);

  std::atomic<uint64_t> forward_count_{0};
  std::atomic<uint64_t> forward_time_{0};
  int64_t record_id_ = -1;
  VqnEngine* engine_;
};

class VqnModelDataReport : public VqnDataReport {
 public:
  explicit VqnModelDataReport(VqnModelEngine* engine);
  void RecordModelLoad(int code) override;

 private:
  VqnModelEngine* model_engine_;
};

}  // namespace vqn
