#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// What a forward task measures: net times per run and, in the detailed kind, layer and copy times. Times are
// microseconds. The kind follows the performance-dump mode: 0 records nothing, 1 net times, 2 everything.
namespace vqn {

class VqnRTResource;
class VqnNet;

class VqnPerfCounter {
 public:
  VqnPerfCounter(const std::shared_ptr<VqnRTResource>& resource, int run_count);
  virtual ~VqnPerfCounter();

  virtual int FetchLayersInfo(VqnNet* net, const std::vector<std::string>& inputs,
                              const std::vector<std::string>& outputs, int32_t mode) = 0;
  virtual int NetStart(int run) = 0;
  virtual int NetEnd(int run) = 0;
  virtual int TagLayerStart(const std::string& layer, int run) = 0;
  virtual int TagLayerEnd(const std::string& layer, int run) = 0;
  virtual int TagSyncFromCustomBuffStart(const std::string& blob, int run) = 0;
  virtual int TagSyncFromCustomBuffEnd(const std::string& blob, int run) = 0;
  virtual int TagSyncToCustomBuffStart(const std::string& blob, int run) = 0;
  virtual int TagSyncToCustomBuffEnd(const std::string& blob, int run) = 0;
  virtual int Tag(const std::string& name, int run) = 0;

  static bool IsConvLayer(const VqnLayer& layer);
  static std::string GetConvLayerDescription(const VqnLayer& layer);

  std::vector<std::pair<uint64_t, uint64_t>> net_times;
  std::vector<std::map<std::string, uint64_t>> tag_times;
  std::vector<std::map<std::string, uint64_t>> second_tag_times;
  std::map<std::string, std::map<std::string, std::string>> layers_info;
  std::weak_ptr<VqnRTResource> resource;
  int run_count = 0;
  int run_index = 0;
  int running_mode = 0;
  int acc_thread_count = 0;

 protected:
  bool InRange(int run) const { return run >= 0 && run < run_count; }
};

class VqnPerfCounterEmpty : public VqnPerfCounter {
 public:
  using VqnPerfCounter::VqnPerfCounter;
  int FetchLayersInfo(VqnNet*, const std::vector<std::string>&, const std::vector<std::string>&, int32_t) override {
    return 0;
  }
  int NetStart(int) override { return 0; }
  int NetEnd(int) override { return 0; }
  int TagLayerStart(const std::string&, int) override { return 0; }
  int TagLayerEnd(const std::string&, int) override { return 0; }
  int TagSyncFromCustomBuffStart(const std::string&, int) override { return 0; }
  int TagSyncFromCustomBuffEnd(const std::string&, int) override { return 0; }
  int TagSyncToCustomBuffStart(const std::string&, int) override { return 0; }
  int TagSyncToCustomBuffEnd(const std::string&, int) override { return 0; }
  int Tag(const std::string&, int) override { return 0; }
};

class VqnPerfCounterOnlyNet : public VqnPerfCounterEmpty {
 public:
  using VqnPerfCounterEmpty::VqnPerfCounterEmpty;
  int FetchLayersInfo(VqnNet* net, const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                      int32_t mode) override;
  int NetStart(int run) override;
  int NetEnd(int run) override;
};

class VqnPerfCounterCpu : public VqnPerfCounterOnlyNet {
 public:
  using VqnPerfCounterOnlyNet::VqnPerfCounterOnlyNet;
  int FetchLayersInfo(VqnNet* net, const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                      int32_t mode) override;
  int TagLayerStart(const std::string& layer, int run) override;
  int TagLayerEnd(const std::string& layer, int run) override;
  int TagSyncFromCustomBuffStart(const std::string& blob, int run) override;
  int TagSyncFromCustomBuffEnd(const std::string& blob, int run) override;
  int TagSyncToCustomBuffStart(const std::string& blob, int run) override;
  int TagSyncToCustomBuffEnd(const std::string& blob, int run) override;
  int Tag(const std::string& name, int run) override;

  std::map<std::string, std::string> blob_producers;

 private:
  int TagProducer(const std::string& blob, const std::string& prefix, const std::string& suffix, int run);
};

// The convolution layers describe themselves ("%s_k%ds%dg%do%d"); until they install a describer, the description
// of a convolution is empty.
using VqnConvDescriber = std::string (*)(const VqnLayer& layer);
void SetConvLayerDescriber(VqnConvDescriber describer);

}  // namespace vqn
