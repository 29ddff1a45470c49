#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compute/vqn/layer/layer_registry.h"

// Loaded nets of a context, kept for later engines whose parameters give the same tag. A net belongs to one engine
// at a time; the pool holds only the ones given back. The tag covers everything that shapes a net: files, table,
// hyper parameters, flags, running mode, inputs with their shapes, outputs, data types and the in-memory description
// with its layers' parameters. A net that failed to load is never kept.
namespace vqn {

class VqnModelEngineImpl;
struct VqnModelEngineParamInner;
class VqnNet;

class VqnNetPool {
 public:
  // The tag, and whether a net of these parameters may be pooled at all (no described layer carries weights).
  static std::string GetNetTag(const VqnModelEngineParamInner& params, bool& poolable);

  // A free net of the engine's tag, or a newly loaded one. Nets load one after another within a context.
  int GetNet(VqnModelEngineImpl* engine, const VqnLayerCreatorMap& creators, std::shared_ptr<VqnNet>& net);
  int FreeNet(const std::shared_ptr<VqnNet>& net);
  void ReturnNet(const std::shared_ptr<VqnNet>& net) { FreeNet(net); }
  int ClearAll();
  size_t pooled_count();

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<std::shared_ptr<VqnNet>>> free_nets_;
};

}  // namespace vqn
