#include "compute/vqn/net/vqn_net.h"

#include <algorithm>

#include "compute/vqn/base/log.h"

// The net's queries over its layers and blobs.
namespace vqn {

VqnNet::VqnNet() = default;
VqnNet::~VqnNet() = default;

int VqnNet::GetConsumerCount(int32_t blob) {
  auto found = consumerCounts.find(blob);
  if (found != consumerCounts.end()) return found->second;
  int32_t count = static_cast<int32_t>(std::count_if(
      layers.begin(), layers.end(), [blob](const VqnLayerPtr& layer) { return layer->IsConsumer(blob); }));
  consumerCounts[blob] = count;
  return count;
}

int VqnNet::GetLayer(const std::string& name, VqnLayerPtr& layer) {
  if (layers.empty()) return VQN_ERR_NOT_INITED;
  for (const auto& candidate : layers) {
    if (candidate->layer_name == name) {
      layer = candidate;
      return VQN_OK;
    }
  }
  return VQN_ERR_INVALID_PARAM;
}

int VqnNet::GetConsumers(const std::string& blob, int32_t count, std::vector<VqnLayerPtr>& consumers) {
  if (layers.empty()) return VQN_ERR_NOT_INITED;
  if (count == -1) {
    for (const auto& layer : layers)
      if (layer->IsConsumer(blob)) consumers.push_back(layer);
    return VQN_OK;
  }
  if (count < 0) return VQN_ERR_INVALID_PARAM;
  consumers.resize(static_cast<size_t>(count));
  size_t next = 0;
  for (const auto& layer : layers) {
    if (next >= consumers.size()) break;
    if (layer->IsConsumer(blob)) consumers[next++] = layer;
  }
  return VQN_OK;
}

template <typename Matches>
int VqnNet::FirstLayer(Matches matches, VqnLayerPtr& layer) {
  if (layers.empty()) return VQN_ERR_NOT_INITED;
  for (const auto& candidate : layers) {
    if (matches(*candidate)) {
      layer = candidate;
      return VQN_OK;
    }
  }
  return VQN_ERR_NO_PRODUCER;
}

int VqnNet::GetProducor(const std::string& blob, VqnLayerPtr& layer) {
  return FirstLayer([&](const VqnLayer& candidate) { return candidate.IsProducor(blob); }, layer);
}

int VqnNet::GetProdocor(int32_t blob, VqnLayerPtr& layer) {
  return FirstLayer([&](const VqnLayer& candidate) { return candidate.IsProducor(blob); }, layer);
}

int VqnNet::GenerateBlobData(const std::shared_ptr<VqnRTResource>&, const std::vector<std::string>&, const std::string&,
                             VqnTensorMap&) {
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnNet::ClearCalcCache() {
  for (const auto& layer : layers) {
    int ret = layer->ClearCalcCache();
    if (ret != VQN_OK) {
      VQN_LOGE("vqn.VqnNet", "clear the layer:%s calc cache failed, ret:%d", layer->layer_name.c_str(), ret);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnNet::Clear() {
  for (const auto& layer : layers) {
    int ret = layer->Clear();
    if (ret != VQN_OK) {
      VQN_LOGE("vqn.VqnNet", "clear the layer:%s failed, ret:%d", layer->layer_name.c_str(), ret);
      return ret;
    }
  }
  return VQN_OK;
}

}  // namespace vqn
