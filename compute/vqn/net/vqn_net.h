#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compute/vqn/data/requirement.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/runtime/rt_resource.h"

// A loaded model: its layers in the order the parser produced them ("net order"), the blob indices, and the trace
// that says which layers each output needs. A net's tensors live on each run-time resource, not in the net.
namespace vqn {

class VqnContext;
class VqnModelDesc;
class VqnModelEngine;
class VqnNetCalcTrace;
class VqnPerfCounter;

struct VqnNetFiles {
  std::string table_file;
  std::string hyper_param_file;
  VqnRunningMode_ running_mode = VQNRUNNINGMODE_C;
  bool is_int8_weights = false;
  int32_t input_data_type = VQN_FP32_NCHW;
  int32_t output_data_type = VQN_FP32_NCHW;
};

class VqnNet : public std::enable_shared_from_this<VqnNet> {
 public:
  VqnNet();
  ~VqnNet();

  int Initialize(const std::string& net_file, const std::string& weight_file, bool inplace_enabled,
                 std::vector<std::string> input_names, std::vector<std::string> output_names,
                 std::shared_ptr<VqnModelDesc> desc, const VqnLayerCreatorMap& creators, const VqnNetFiles& files);

  int GetConsumerCount(int32_t blob);
  int GetLayer(const std::string& name, VqnLayerPtr& layer);
  int GetConsumers(const std::string& blob, int32_t count, std::vector<VqnLayerPtr>& consumers);
  int GetProducor(const std::string& blob, VqnLayerPtr& layer);
  int GetProdocor(int32_t blob, VqnLayerPtr& layer);

  // Runs the layers one output blob needs. With `dimension_only` only shapes are worked out.
  int Forward(const std::shared_ptr<VqnRTResource>& resource, bool dimension_only,
              const std::vector<std::string>& input_names, const std::string& output, VqnTensorMap& tensors,
              VqnPerfCounter& counter);
  int GetCalcResourceRequirement(const std::shared_ptr<VqnRTResource>& resource,
                                 const std::vector<std::string>& input_names, const std::string& output,
                                 VqnTensorMap& tensors, VqnCalcResourceRequirement& requirement);
  int GenerateBlobData(const std::shared_ptr<VqnRTResource>& resource, const std::vector<std::string>& input_names,
                       const std::string& output, VqnTensorMap& tensors);
  int ClearCalcCache();
  int Clear();

  std::vector<VqnLayerPtr> layers;
  std::map<int32_t, int32_t> consumerCounts;
  int32_t trainingTool = 2;
  bool inplaceEnabled = false;
  std::string netTag;
  VqnModelEngine* engine = nullptr;
  VqnContext* context = nullptr;
  std::map<std::string, int32_t> blobIndex;
  std::set<int32_t> outputBlobIndices;
  std::shared_ptr<VqnNetCalcTrace> calcTrace;
  bool pooled = true;

 private:
  int ParseModel(std::istream& net_stream, const std::string& extension, const std::string& weight_file,
                 const std::vector<std::string>& input_names, const std::vector<std::string>& output_names,
                 const std::shared_ptr<VqnModelDesc>& desc, const VqnLayerCreatorMap& creators,
                 const VqnNetFiles& files);
  bool RunsInPlace(VqnLayer& layer, int& error);
  void PrepareOutputs(VqnLayer& layer, bool in_place, VqnTensorList& inputs, VqnTensorMap& tensors,
                      VqnTensorList& outputs);
  template <typename Matches>
  int FirstLayer(Matches matches, VqnLayerPtr& layer);
  // Runs `visit` on every layer of the graph in order, with its inputs and its prepared outputs.
  template <typename Visit>
  int VisitGraph(const std::vector<std::vector<std::vector<VqnLayerPtr>>>& graph, VqnTensorMap& tensors, Visit visit);
  int CollectInputs(VqnLayer& layer, VqnTensorMap& tensors, VqnTensorList& inputs);
};

}  // namespace vqn
