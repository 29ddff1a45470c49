#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nettle {

// Every feature of the SDK is a module with one shared instance. The job mark, kept in the store under the module's
// class name, says that the module is inside risky work of its own; a mark left by a process that died keeps the
// module off for a day.
class BghAbstractModule {
 public:
  explicit BghAbstractModule(std::string className) : class_name_(std::move(className)) {}
  virtual ~BghAbstractModule() = default;

  const std::string& className() const { return class_name_; }
  virtual bool enableModule() { return false; }
  virtual bool disableModule() { return false; }
  virtual bool shouldEnable() { return true; }

  bool isEnabled() const;
  void setEnable(bool on);
  bool isJobFinished() const;
  void setJobFinished(bool finished);

 private:
  const std::string class_name_;
  mutable std::recursive_mutex lock_;
  bool enable_ = false;
  bool job_finished_ = true;
};

// The descriptor that the SDK manager keeps: a class name and the way to its shared instance.
struct BghModule {
  std::string moduleName;
  std::function<BghAbstractModule*()> instance;  // Empty for a name no module has.
  bool operator==(const BghModule& other) const { return moduleName == other.moduleName; }
};

// The modules of the SDK, by class name, in the order of enabling.
BghModule moduleWithClassName(const std::string& className);

}  // namespace nettle
