#pragma once

#include <json/value.h>

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/requirement.h"

// The base of every layer. The runtime creates a layer by type name and running mode from the layer table, loads it
// (LoadParam or LoadParamJson, a quantisation table entry, hyper parameters, then LoadBin on the weight stream at the
// layer's record), asks it for shapes and memory, and runs Forward (or ForwardInplace) on one worker thread at a time.
namespace vqn {

class VqnNet;
class VqnRTResource;
class VqnTensor;
class VqnBuff;

using VqnTensorList = std::vector<std::shared_ptr<VqnTensor>>;
// The tokens of a layer's line after its type and name; loaders take theirs from the front.
using VqnTokenList = std::deque<std::string>;
using VqnResourcePtr = std::shared_ptr<VqnRTResource>;

class VqnLayer {
 public:
  VqnLayer();
  virtual ~VqnLayer();
  VqnLayer(const VqnLayer&) = delete;
  VqnLayer& operator=(const VqnLayer&) = delete;

  // Loading. Classes that read their own parameters call the base loader first and return its failure unchanged.
  virtual int LoadHyperParamJson(const Json::Value& hyper);
  virtual int LoadParamJson(const Json::Value& layer, bool names_given);
  virtual int LoadParam(VqnTokenList& tokens, bool names_given);
  virtual int LoadBin(std::istream& weights);
  virtual int LoadTable(const Json::Value& entry, bool int8_weights, bool dynamic, bool reduce_range,
                        std::string method);
  virtual int LoadTable(const Json::Value& entry, bool int8_weights, std::string method);
  virtual int LoadTable4StaticQuantization(const Json::Value& entry, std::string method);
  virtual int ParseLayerScale();

  // Running. With `prepare_only` a layer shapes and allocates its outputs and computes nothing.
  virtual int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
  virtual int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors);
  virtual int AdjustTensorMemory(const VqnResourcePtr& resource, VqnTensorList& tensors);
  virtual int GenerateBlobData(int32_t type, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs);
  virtual int ClearCalcCache();
  virtual int Clear();
  virtual int SyncParamToDev();
  virtual int Config(const char* text);
  virtual int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                         bool in_place, VqnCalcResourceRequirement& requirement);
  virtual bool support_inplace();
  virtual bool forbid_being_inplaced();
  virtual int32_t perfer_input_data_type();
  virtual int32_t CalcRequirementDataType();
  virtual int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs);
  virtual bool is_support_dynamic_quantize();
  virtual bool is_support_wts_int8_act_fp32_quantize();
  virtual bool is_support_u8_static_quantize();

  bool IsConsumer(const std::string& blob) const;
  bool IsProducor(const std::string& blob) const;
  bool IsConsumer(int32_t blob) const;
  bool IsProducor(int32_t blob) const;

  // The usual first step of a Forward that computes in `type`: inputs converted, outputs shaped and allocated, and
  // (unless `prepare_only`) the read buffer of input 0 and the write buffer of output 0.
  int GenerateOutputBlobDataForSameShape(const VqnResourcePtr& resource, bool prepare_only, int32_t type,
                                         VqnTensorList& inputs, VqnTensorList& outputs, std::shared_ptr<VqnBuff>& input,
                                         std::shared_ptr<VqnBuff>& output);
  int GenerateOutputBlobDataForSameShapeInplaceMode(const VqnResourcePtr& resource, bool prepare_only, int32_t type,
                                                    VqnTensorList& tensors, std::shared_ptr<VqnBuff>& buffer);

  std::string layer_name;
  std::string layer_type;
  std::vector<std::string> input_blob_names;
  std::vector<std::string> output_blob_names;
  std::vector<int32_t> input_blob_ids;
  std::vector<int32_t> output_blob_ids;
  std::weak_ptr<VqnNet> owner_net;
  std::vector<float> input_scales;
  std::vector<float> output_scales;
  std::shared_ptr<float[]> weight_scales;
  // Entries of `weight_scales`; the table loaders set it so that layers can check what they read.
  size_t weight_scale_count = 0;
  std::vector<uint8_t> input_zero_points;
  std::vector<uint8_t> output_zero_points;
  std::vector<uint8_t> weight_zero_points;
  bool int8_weights = false;
  bool dynamic_quantize = false;
  bool reduce_range = true;
  std::string weight_qat_method;
  bool is_quantized = false;
  bool skip_consumer_types = true;
  int32_t cpu_thread_size = 1;
};

using VqnLayerPtr = std::shared_ptr<VqnLayer>;

}  // namespace vqn
