#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Loaded nets of a context, kept for reuse by engines whose parameters are equal. The tag of a net covers everything
// that shapes it: files, table, hyper parameters, running mode, inputs, outputs, data types and the in-memory
// description. A net that failed to load is never kept.
namespace vqn {

class VqnNet;

class VqnNetPool {
 public:
  using Builder = std::function<int(std::shared_ptr<VqnNet>& net)>;

  // A free pooled net of the tag, or a new one from `build`; `reused` tells which.
  int GetNet(const std::string& tag, const Builder& build, std::shared_ptr<VqnNet>& net, bool& reused);
  // Hands a net back: kept for the next engine of its tag when it may be pooled, else dropped.
  void ReturnNet(const std::shared_ptr<VqnNet>& net);
  void Clear();
  size_t pooled_count();

 private:
  std::mutex mutex_;
  std::multimap<std::string, std::shared_ptr<VqnNet>> free_;
};

}  // namespace vqn
