#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/data/requirement.h"

// A model loaded into a context. The engine does no inference itself: it takes a net from the context's pool and
// runs every job on it as a task on the context's queue, blocking its caller until the task is done.
namespace vqn {

class VqnContext;
class VqnDataReport;
class VqnModelDesc;
class VqnNet;

class VqnEngine {
 public:
  explicit VqnEngine(VqnContext* context);
  virtual ~VqnEngine();
  VqnEngine(const VqnEngine&) = delete;
  VqnEngine& operator=(const VqnEngine&) = delete;

  virtual int DoProcessInplace(void** buffers) = 0;
  virtual int DoProcess(void** inputs, void** outputs) = 0;
  virtual int GetBlobDimension(const char* blob, VqnBlobDimension_& dimension) = 0;
  virtual int ClearCalcCache() = 0;
  virtual int GetCalcResourceRequirement(VqnCalcResourceRequirement& requirement);
  virtual int IsAvailable(bool& available, int32_t& parallel_limit) = 0;
  virtual int Config(const char* layer, const char* value);

  VqnContext* context() const { return context_; }
  // The engine's usage record; null for engines that keep none.
  virtual VqnDataReport* data_report() { return nullptr; }

 private:
  VqnContext* context_;
};

// The engine's own copy of its parameters.
struct VqnModelEngineParamInner {
  uint32_t training_tool = 0;
  std::string model_file;
  std::string weights_file;
  std::string table_file;
  std::string hyper_param_file;
  bool is_int8_weights = false;
  std::vector<std::string> input_names;
  std::vector<std::string> output_names;
  std::vector<VqnBlobDimension_> input_dims;
  int32_t running_mode = VQNRUNNINGMODE_C;
  bool enable_inplace = true;
  int32_t input_data_type = VQN_FP32_NCHW;
  int32_t output_data_type = VQN_FP32_NCHW;
  std::string model_name;
  std::shared_ptr<VqnModelDesc> model_desc;
};

class VqnModelEngine : public VqnEngine {
 public:
  explicit VqnModelEngine(VqnContext* context);
  ~VqnModelEngine() override;

  int DoProcessInplace(void** buffers) override;
  virtual int Initialize(const VqnModelEngineParam_* param);
  virtual int ParseExtraParam(const int32_t* extra);
  VqnDataReport* data_report() override { return report_.get(); }

  const VqnModelEngineParamInner& params() const { return params_; }

 protected:
  VqnModelEngineParamInner params_;
  Json::Value extra_;
  std::shared_ptr<VqnDataReport> report_;
};

class VqnModelEngineImpl : public VqnModelEngine {
 public:
  explicit VqnModelEngineImpl(VqnContext* context);
  ~VqnModelEngineImpl() override;

  int Initialize(const VqnModelEngineParam_* param) override;
  int DoProcess(void** inputs, void** outputs) override;
  virtual int DoProcess(void** inputs, void** outputs, bool unused);
  int GetBlobDimension(const char* blob, VqnBlobDimension_& dimension) override;
  int ClearCalcCache() override;
  int GetCalcResourceRequirement(VqnCalcResourceRequirement& requirement) override;
  int IsAvailable(bool& available, int32_t& parallel_limit) override;
  int Config(const char* layer, const char* value) override;

  std::shared_ptr<VqnNet> net() const { return net_; }
  bool memory_reuse_disabled() const { return memory_reuse_disabled_; }

 private:
  int RunShapeTask(std::shared_ptr<class VqnNetForwardTask>& task);

  std::shared_ptr<VqnNet> net_;
  VqnCalcResourceRequirement cached_requirement_;
  bool memory_reuse_disabled_ = false;
};

int CreateVqnModelEngine(VqnContext* context, const VqnModelEngineParam_* param, VqnEngine** engine);
// The model-less image engines; the teacher client's older build has neither (3). A frame size below 1 × 1 is 2.
int CreateVqnVideoDenoiseEngine(VqnContext* context, int width, int height, int blur_level,
                                VqnRunningMode_ running_mode, VqnEngine** engine, bool use_v2);
int CreateVqnLowlightEngine(VqnContext* context, int width, int height, int first, int second,
                            VqnRunningMode_ running_mode, VqnEngine** engine);
int DestroyVqnEngine(VqnEngine* engine);
int IsModelAvailable(VqnContext* context, const VqnModelEngineParam_* param, bool& available, int32_t& limit);
int VqnGetExtraEngineParam4Cuda(const int32_t* values, void** extra);
}  // namespace vqn
