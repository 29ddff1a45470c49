#include "compute/vqn/runtime/perf_counter.h"

#include <atomic>
#include <chrono>

#include "compute/vqn/base/log.h"
#include "compute/vqn/net/vqn_net.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {
namespace {

std::atomic<VqnConvDescriber> g_conv_describer{nullptr};

uint64_t NowUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr const char* kTag = "vqn.vqnperfcounter";

}  // namespace

void SetConvLayerDescriber(VqnConvDescriber describer) { g_conv_describer = describer; }

VqnPerfCounter::VqnPerfCounter(const std::shared_ptr<VqnRTResource>& res, int runs)
    : net_times(static_cast<size_t>(std::max(runs, 0))),
      tag_times(static_cast<size_t>(std::max(runs, 0))),
      second_tag_times(static_cast<size_t>(std::max(runs, 0))),
      resource(res),
      run_count(runs),
      acc_thread_count(res && res->accelerator ? res->accelerator->thread_count() : 0) {}

VqnPerfCounter::~VqnPerfCounter() = default;

bool VqnPerfCounter::IsConvLayer(const VqnLayer& layer) {
  static const char* const kConvolutions[] = {
      "Convolution",          "ConvolutionDilated",    "ConvolutionIrregularKernel",
      "ConvTorchBnScaleRelu", "ConvTorchBnScaleReluX", "ConvTorchBnScale",
      "ConvolutionReLU",      "ConvActivation"};
  for (const char* type : kConvolutions)
    if (layer.layer_type == type) return true;
  return false;
}

std::string VqnPerfCounter::GetConvLayerDescription(const VqnLayer& layer) {
  VqnConvDescriber describer = g_conv_describer;
  return describer && IsConvLayer(layer) ? describer(layer) : std::string();
}

int VqnPerfCounterOnlyNet::FetchLayersInfo(VqnNet*, const std::vector<std::string>&, const std::vector<std::string>&,
                                           int32_t mode) {
  running_mode = mode;
  return 0;
}

int VqnPerfCounterOnlyNet::NetStart(int run) {
  if (!InRange(run)) return VQN_ERR_INTERNAL;
  net_times[static_cast<size_t>(run)].first = NowUs();
  return 0;
}

int VqnPerfCounterOnlyNet::NetEnd(int run) {
  if (!InRange(run)) return VQN_ERR_INTERNAL;
  net_times[static_cast<size_t>(run)].second = NowUs();
  return 0;
}

int VqnPerfCounterCpu::FetchLayersInfo(VqnNet* net, const std::vector<std::string>& inputs,
                                       const std::vector<std::string>& outputs, int32_t mode) {
  if (!net) {
    VQN_LOGE(kTag, "fetch layers info from net failed, the net is nil");
    return VQN_ERR_INTERNAL;
  }
  for (const auto& layer : net->layers) {
    auto& info = layers_info[layer->layer_name];
    info["kPerfCounterLayerType"] = layer->layer_type;
    if (IsConvLayer(*layer)) info["kPerfCounterLayerDesc"] = GetConvLayerDescription(*layer);
  }
  for (const auto& blob : inputs) {
    VqnLayerPtr producer;
    if (net->GetProducor(blob, producer) != VQN_OK) {
      VQN_LOGE(kTag, "get productor failed for %s", blob.c_str());
      continue;
    }
    blob_producers[blob] = producer->layer_name;
  }
  for (const auto& blob : outputs) {
    VqnLayerPtr producer;
    if (net->GetProducor(blob, producer) != VQN_OK) {
      VQN_LOGE(kTag, "get productor failed for %s", blob.c_str());
      continue;
    }
    blob_producers[blob] = producer->layer_name;
    layers_info["SyncToCustomBuff_" + producer->layer_name]["kPerfCounterLayerType"] = "SyncToCustomBuff";
  }
  running_mode = mode;
  return 0;
}

int VqnPerfCounterCpu::TagLayerStart(const std::string& layer, int run) {
  if (!InRange(run)) return VQN_ERR_INTERNAL;
  tag_times[static_cast<size_t>(run)][layer + "@@start"] = NowUs();
  return 0;
}

int VqnPerfCounterCpu::TagLayerEnd(const std::string& layer, int run) {
  if (!InRange(run)) return VQN_ERR_INTERNAL;
  tag_times[static_cast<size_t>(run)][layer + "@@end"] = NowUs();
  return 0;
}

int VqnPerfCounterCpu::Tag(const std::string& name, int run) {
  if (!InRange(run)) return VQN_ERR_INTERNAL;
  tag_times[static_cast<size_t>(run)][name] = NowUs();
  return 0;
}

int VqnPerfCounterCpu::TagProducer(const std::string& blob, const std::string& prefix, const std::string& suffix,
                                   int run) {
  auto found = blob_producers.find(blob);
  if (found == blob_producers.end()) return VQN_ERR_INTERNAL;
  std::string name = prefix + found->second;
  return suffix == "start" ? TagLayerStart(name, run) : TagLayerEnd(name, run);
}

int VqnPerfCounterCpu::TagSyncFromCustomBuffStart(const std::string& blob, int run) {
  return TagProducer(blob, "", "start", run);
}
int VqnPerfCounterCpu::TagSyncFromCustomBuffEnd(const std::string& blob, int run) {
  return TagProducer(blob, "", "end", run);
}
int VqnPerfCounterCpu::TagSyncToCustomBuffStart(const std::string& blob, int run) {
  return TagProducer(blob, "SyncToCustomBuff_", "start", run);
}
int VqnPerfCounterCpu::TagSyncToCustomBuffEnd(const std::string& blob, int run) {
  return TagProducer(blob, "SyncToCustomBuff_", "end", run);
}

}  // namespace vqn
