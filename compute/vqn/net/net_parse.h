#pragma once

#include <json/value.h>

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "compute/vqn/layer/layer_registry.h"

// Turns a model into the ordered layer list of a net: the description file (line or JSON form), the layers described
// in memory, the quantisation table with its inserted quantise and dequantise layers, the weights and the hyper
// parameters. One parser serves one net initialisation.
namespace vqn {

class VqnModelDesc;

using VqnLayerList = std::vector<VqnLayerPtr>;

class VqnNetParse {
 public:
  VqnNetParse(VqnLayerCreatorMap creators, VqnRunningMode_ mode);
  virtual ~VqnNetParse();

  virtual int Parse(std::istream& model, const std::string& weights, const std::shared_ptr<VqnModelDesc>& desc,
                    VqnLayerList& layers);
  virtual int ParseWithTable(std::istream& model, const std::string& table, bool quantized_bin, bool dynamic,
                             bool reduce_range, const std::string& method, std::vector<std::string> inputs,
                             std::vector<std::string> outputs, const std::shared_ptr<VqnModelDesc>& desc,
                             bool add_quant_nodes, VqnLayerList& layers);
  virtual int ParseWithTable(std::istream& model, const std::string& table, bool quantized_bin,
                             const std::string& method, std::vector<std::string> inputs,
                             std::vector<std::string> outputs, const std::shared_ptr<VqnModelDesc>& desc,
                             VqnLayerList& layers);
  virtual int ParseWithTable4StaticQat(std::istream& model, const std::string& table, std::vector<std::string> inputs,
                                       std::vector<std::string> outputs, const std::shared_ptr<VqnModelDesc>& desc,
                                       VqnLayerList& layers, int32_t input_type, int32_t output_type);
  virtual int ParseParam(std::istream& model, VqnLayerList& layers) = 0;
  virtual int ParseBin(const std::string& path, VqnLayerList& layers);
  virtual int ParseHyperParam(const std::string& path, VqnLayerList& layers);
  virtual int ParseTable(const std::string& path, bool quantized_bin, bool dynamic, bool reduce_range,
                         const std::string& method, VqnLayerList& layers);
  virtual int ParseTable(const std::string& path, bool quantized_bin, const std::string& method, VqnLayerList& layers);
  virtual int ParseU8StaticQatTable(const std::string& path, VqnLayerList layers);
  virtual int ParseModelDesc(const std::shared_ptr<VqnModelDesc>& desc, VqnLayerList& layers);
  virtual int RemoveSplit(VqnLayerList& layers);

  // May replace the layer by its float class; 3 when a uint8 mode cannot run it.
  int FilterLayer(VqnLayerPtr& layer, const std::string& type, const std::string& name);
  int AddQuantNode(const std::vector<std::string>& outputs, bool dynamic, VqnLayerList& layers);
  int AddQuantNode4U8(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                      VqnLayerList& layers, int32_t input_type, int32_t output_type);

  VqnLayerCreatorMap layer_creators;
  bool dynamic_quantization = false;
  bool reduce_range = true;
  std::string weight_qat_method;
  VqnRunningMode_ running_mode;

 protected:
  // A new layer of the type, filtered for the mode and named; 3 when the map has no such type.
  int CreateLayer(const std::string& type, const std::string& name, const char* missing_message, VqnLayerPtr& layer);
  // The model file's layers (an empty stream gives none) appended to `layers`.
  int ParseModelFile(std::istream& model, VqnLayerList& layers);
  int ReadTable(const std::string& path, Json::Value& table);
};

class VqnLirtNetParse : public VqnNetParse {
 public:
  using VqnNetParse::VqnNetParse;
  int ParseParam(std::istream& model, VqnLayerList& layers) override;
};

class VqnJsonNetParse : public VqnNetParse {
 public:
  using VqnNetParse::VqnNetParse;
  int ParseParam(std::istream& model, VqnLayerList& layers) override;
};

}  // namespace vqn
