/*
 * Checks and stores a model's parameters, gets a net for them from the context's pool and runs
 * work on that net as tasks on the context's queue. Initialize must succeed before anything else,
 * as the forward, shape, clear and requirement calls all need the net and the queue. Each of those
 * builds a task, waits for it and reads the results from the task object. The destructors give the
 * net back and then send the usage report. Free functions at the end create and destroy engines
 * for callers.
 */
#include "compute/vqn/engine/model_engine.h"

#include <cstdlib>
#include <exception>

#include "compute/vqn/base/global.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/mode_support.h"
#include "compute/vqn/base/running_mode.h"
#include "compute/vqn/engine/data_report.h"
#include "compute/vqn/engine/model_desc.h"
#include "compute/vqn/engine/net_pool.h"
#include "compute/vqn/engine/net_tasks.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/net/vqn_net.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/handle_monitor.h"
#include "compute/vqn/runtime/task_queue.h"

namespace vqn {
namespace {

constexpr const char* kBaseTag = "VqnModelEngine";
constexpr const char* kImplTag = "vqn.VqnModelEngineImpl";

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

// The handle stays registered exactly as long as the base object lives; the destructor below takes
// it out again.
VqnEngine::VqnEngine(VqnContext* context) : context_(context) { RegistHandle(VQN_HANDLE_ENGINE, this); }
VqnEngine::~VqnEngine() { UnRegistHandle(VQN_HANDLE_ENGINE, this); }
// Succeeds without touching the struct, so computed stays 0 for a fresh one unless a derived
// engine overrides this.
int VqnEngine::GetCalcResourceRequirement(VqnCalcResourceRequirement&) { return VQN_OK; }
int VqnEngine::Config(const char*, const char*) { return VQN_ERR_NOT_SUPPORTED; }

VqnModelEngine::VqnModelEngine(VqnContext* context) : VqnEngine(context) {
  report_ = std::make_shared<VqnModelDataReport>(this);
}

// Runs after the derived destructor has given up the net, but while the VqnEngine part is still
// whole. The report needs that part, because it reaches the reporter through context().
VqnModelEngine::~VqnModelEngine() {
  if (report_) {
    report_->RecordModelUnload();
    report_->DoReport();
  }
}

int VqnModelEngine::DoProcessInplace(void**) { return VQN_ERR_NOT_SUPPORTED; }

// Depends on params_.running_mode being resolved already. The block must hold at least three int32
// values; in modes other than CUDA FP32 it is not read.
int VqnModelEngine::ParseExtraParam(const int32_t* extra) {
  if (params_.running_mode == VQNRUNNINGMODE_CUDA_FP32) {
    Json::Value sizes(Json::arrayValue);
    for (int i = 0; i < 3; ++i) sizes.append(extra[i]);
    extra_["CudaThreadGroupSize"] = sizes;
  }
  return VQN_OK;
}

// Copies every parameter first and checks most of them afterwards. A failure can therefore leave
// params_ filled in, and the engine is then fit only for destruction.
int VqnModelEngine::Initialize(const VqnModelEngineParam_* param) {
  if (!param) {
    VQN_LOGE(kBaseTag, "Initialize failed:param nil");
    return VQN_ERR_INVALID_PARAM;
  }
  const int32_t requested = param->running_mode;
  // Judged by the mode as requested, before a default is replaced below. The demand for a table
  // file and the ban on int8 weights thus follow what the caller asked for, not what it was
  // resolved to.
  const bool quantised =
      IsInt8RunningMode(requested) || IsWtInt8ActFp32RunningMode(requested) || IsUint8RunningMode(requested);
  // 0 is read as 2, and the check further down refuses 4 and above.
  params_.training_tool = param->training_tool == 0 ? 2 : param->training_tool;
  switch (requested) {
    case VQNRUNNINGMODE_DEFAULT_WTS_INT8_ACT_FP32:
      params_.running_mode = GetWtsInt8ActFp32DefaultRunningMode(context());
      break;
    case VQNRUNNINGMODE_DEFAULT:
      params_.running_mode = GetDefaultRunningMode(context());
      break;
    case VQNRUNNINGMODE_DEFAULT_INT8:
      params_.running_mode = GetINT8DefaultRunningMode(context());
      break;
    default:
      params_.running_mode = requested;
  }
  // From here on the resolved mode counts, for the in-place choice as well as for the support and
  // context checks.
  const int32_t mode = params_.running_mode;
  // In-place work needs exactly 1 from the caller and is switched off for the OpenCL and CUDA
  // modes listed here.
  params_.enable_inplace = param->enable_inplace == 1 && mode != VQNRUNNINGMODE_OPENCL_FP32 &&
                           mode != VQNRUNNINGMODE_OPENCL_FP16 && mode != VQNRUNNINGMODE_CUDA_FP32 &&
                           mode != VQNRUNNINGMODE_CUDA_FP16;
  params_.model_file = Text(param->model_file);
  params_.hyper_param_file = Text(param->hyper_param_file);
  params_.weights_file = Text(param->weights_file);
  params_.table_file = quantised ? Text(param->table_file) : std::string();
  params_.is_int8_weights = param->is_int8_weights;
  params_.model_name = Text(param->model_name);
  // Negative counts are treated as empty lists. The null checks that follow must come before the
  // loops, which index the arrays.
  int32_t inputs = std::max(param->input_count, 0);
  int32_t outputs = std::max(param->output_count, 0);
  if ((inputs > 0 && (!param->input_names || !param->input_dims)) || (outputs > 0 && !param->output_names)) {
    VQN_LOGE(kBaseTag, "the input or output list is null");
    return VQN_ERR_INVALID_PARAM;
  }
  params_.input_names.clear();
  params_.output_names.clear();
  params_.input_dims.clear();
  for (int32_t i = 0; i < inputs; ++i) params_.input_names.push_back(Text(param->input_names[i]));
  for (int32_t i = 0; i < outputs; ++i) params_.output_names.push_back(Text(param->output_names[i]));
  for (int32_t i = 0; i < inputs; ++i) params_.input_dims.push_back(param->input_dims[i]);
  params_.input_data_type = param->input_data_type;
  params_.output_data_type = param->output_data_type;
  if (param->extra_param) {
    // The block is used up here: it is read first and then released with free, so it has to come
    // from malloc, as VqnGetExtraEngineParam4Cuda makes it. The caller must not touch it
    // afterwards.
    ParseExtraParam(static_cast<const int32_t*>(param->extra_param));
    std::free(param->extra_param);
  }
  // Ownership of the descriptor passes to the engine at this point, even if one of the checks
  // below then fails.
  if (param->model_desc) params_.model_desc.reset(static_cast<VqnModelDesc*>(param->model_desc));

  if (params_.training_tool >= 4) {
    VQN_LOGE(kBaseTag, "unknown training tool %d", static_cast<int>(param->training_tool));
    return VQN_ERR_INVALID_PARAM;
  }
  if (quantised && !param->table_file) {
    VQN_LOGE(kBaseTag, "VQNRUNNINGMODE_INT8 found no table_file");
    return VQN_ERR_INVALID_PARAM;
  }
  if (!quantised && params_.is_int8_weights) {
    VQN_LOGE(kBaseTag, "can not use int8.bin without VQNRUNNINGMODE_INT8");
    return VQN_ERR_INVALID_PARAM;
  }
  // Zero passes this check; only negative sizes are refused.
  for (const auto& dim : params_.input_dims) {
    if (dim.n < 0 || dim.c < 0 || dim.h < 0 || dim.w < 0) {
      VQN_LOGE(kBaseTag, "negative input dimension %dx%dx%dx%d", dim.n, dim.c, dim.h, dim.w);
      return VQN_ERR_INVALID_PARAM;
    }
  }
  int32_t supported = 0;
  MISTRA_VqnIsSupportModelRunningMode(mode, &supported);
  if (!supported) {
    VQN_LOGE(kBaseTag, "the runningmode :%d is not supported", mode);
    return VQN_ERR_NOT_SUPPORTED;
  }
  // A mode can be supported in general and still not fit this context, which was initialised for a
  // certain type.
  if (!context()->is_inited_for_running_mode(static_cast<VqnRunningMode_>(mode))) {
    VQN_LOGE(kBaseTag, "the runningmode:%d is not match init type:%d", mode,
             context()->init_param() ? context()->init_param()->type : -1);
    return VQN_ERR_INVALID_PARAM;
  }
  VQN_LOGD(kBaseTag, "the runningmode [%d],%s", mode, params_.model_file.c_str());
  return VQN_OK;
}

VqnModelEngineImpl::VqnModelEngineImpl(VqnContext* context) : VqnModelEngine(context) {}

// The queue, the resource manager and the pool may be absent, for instance after a failed
// Initialize, so each is tested before use.
VqnModelEngineImpl::~VqnModelEngineImpl() {
  auto queue = context()->task_queue();
  auto manager = context()->resource_mgr();
  if (net_ && !net_->pooled && queue && manager) {
    for (auto& [key, resource] : manager->resources) {
      auto task = std::make_shared<VqnClearTensorMapTask>(this, resource.get());
      // Each resource is cleared on the thread it is bound to. The task holds a pointer to this
      // engine, so it must run synchronously and finish before destruction goes on.
      task->target_thread = resource->bound_thread;
      queue->RunTaskSync(task, false);
    }
  }
  // The net goes back to the pool while this engine still holds its handle; the reset then drops
  // that last use here.
  if (net_ && manager && manager->net_pool) manager->net_pool->ReturnNet(net_);
  net_.reset();
}

int VqnModelEngineImpl::Initialize(const VqnModelEngineParam_* param) {
  int ret = VqnModelEngine::Initialize(param);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "VqnModelEngine init failed:%d", ret);
    return ret;
  }
  auto creators =
      VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(static_cast<VqnRunningMode_>(params_.running_mode));
  // Catches a mode that passed the earlier checks but has no layers registered, before a net is
  // requested.
  if (creators.empty()) {
    VQN_LOGE(kImplTag, "layer_creator_map is empty");
    return VQN_ERR_NOT_SUPPORTED;
  }
  auto manager = context()->resource_mgr();
  if (!manager || !manager->net_pool || !context()->task_queue()) return VQN_ERR_NOT_INITED;
  ret = manager->net_pool->GetNet(this, creators, net_);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "load net from net pool failed");
    return ret;
  }
  // The rest only sizes the shared tensor cache, which matters just for non-GPU modes with memory
  // reuse on. It needs the net, so it cannot move above GetNet.
  if (IsGpuRunningMode(params_.running_mode) || !IsEnableMemReuse()) return VQN_OK;
  VqnCalcResourceRequirement requirement;
  ret = GetCalcResourceRequirement(requirement);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "GetCalcResourceRequirement %s failed, ret:%d", params_.model_file.c_str(), ret);
    return ret;
  }
  uint64_t size = 0;
  context()->GetTensorMemCache(size);
  VQN_LOGI(kImplTag, "cur tensor mem cache size:%llu, need:%llu", static_cast<unsigned long long>(size),
           static_cast<unsigned long long>(requirement.tensorBytes));
  // The cache is only ever grown here: with 8 MB present, a model needing 5 MB changes nothing and
  // one needing 12 MB asks for 12 MB. Running out of memory is not an error for the model; it
  // merely turns reuse off for this engine.
  if (size < requirement.tensorBytes && context()->ResizeTensorMemCache(requirement.tensorBytes) == VQN_ERR_MEMORY) {
    VQN_LOGI(kImplTag, "resize the tensor mem cache to %llu failed, disable the mem reuse for this model",
             static_cast<unsigned long long>(requirement.tensorBytes));
    memory_reuse_disabled_ = true;
    ReportKeyValueData("vqn_resize_tensormem_failed", {});
  }
  return VQN_OK;
}

int VqnModelEngineImpl::DoProcess(void** inputs, void** outputs) { return DoProcess(inputs, outputs, false); }

// The arrays must have at least as many entries as there are input and output names. Only the
// pointers are copied into the task, which is enough because the call waits until the task is
// done.
int VqnModelEngineImpl::DoProcess(void** inputs, void** outputs, bool) {
  auto queue = context()->task_queue();
  if (!net_ || !queue) return VQN_ERR_NOT_INITED;
  if ((!params_.input_names.empty() && !inputs) || (!params_.output_names.empty() && !outputs))
    return VQN_ERR_INVALID_PARAM;
  auto task = std::make_shared<VqnNetForwardTask>(this);
  task->inputBuffers.assign(inputs, inputs + params_.input_names.size());
  task->outputBuffers.assign(outputs, outputs + params_.output_names.size());
  int ret = queue->RunTaskSync(task, false);
  // Data that is not ready is handed to the caller without an error log, unlike other failures.
  if (ret != VQN_OK && ret != VQN_ERR_DATA_NOT_READY) VQN_LOGE(kImplTag, "run task failed, ret code:%d", ret);
  return ret;
}

// Runs a forward with dimensionOnly set, so null stands in for each input and output buffer. The
// finished task is handed back for its results: GetBlobDimension reads the output dimensions,
// IsAvailable the resource figures.
int VqnModelEngineImpl::RunShapeTask(std::shared_ptr<VqnNetForwardTask>& task) {
  auto queue = context()->task_queue();
  if (!net_ || !queue) return VQN_ERR_NOT_INITED;
  task = std::make_shared<VqnNetForwardTask>(this);
  task->dimensionOnly = true;
  task->inputBuffers.assign(params_.input_names.size(), nullptr);
  task->outputBuffers.assign(params_.output_names.size(), nullptr);
  return queue->RunTaskSync(task, false);
}

int VqnModelEngineImpl::GetBlobDimension(const char* blob, VqnBlobDimension_& dimension) {
  std::shared_ptr<VqnNetForwardTask> task;
  int ret = RunShapeTask(task);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "run task failed, ret code:%d", ret);
    return ret;
  }
  // Only the names given as outputs at Initialize are matched. For another name the dimension
  // stays as the caller passed it in, though the result is VQN_OK.
  std::string name = Text(blob);
  for (size_t i = 0; i < params_.output_names.size(); ++i) {
    if (params_.output_names[i] == name && i < task->outputDimensions.size()) {
      dimension = task->outputDimensions[i];
      break;
    }
  }
  return VQN_OK;
}

int VqnModelEngineImpl::ClearCalcCache() {
  auto queue = context()->task_queue();
  if (!net_ || !queue) return VQN_ERR_NOT_INITED;
  int ret = queue->RunTaskSync(std::make_shared<VqnNetClearTask>(this), false);
  if (ret != VQN_OK) VQN_LOGE(kImplTag, "run the net clear task failed, ret:%d", ret);
  return ret;
}

int VqnModelEngineImpl::GetCalcResourceRequirement(VqnCalcResourceRequirement& requirement) {
  // The first successful answer is kept, so later calls skip the task. A failed run stores nothing
  // and is tried again next time.
  if (cached_requirement_.computed) {
    requirement = cached_requirement_;
    return VQN_OK;
  }
  auto queue = context()->task_queue();
  if (!net_ || !queue) return VQN_ERR_NOT_INITED;
  auto task = std::make_shared<VqnNetCalcRequirementTask>(this);
  int ret = queue->RunTaskSync(task, false);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "run task failed, ret code:%d", ret);
    return ret;
  }
  requirement = task->requirement;
  cached_requirement_ = task->requirement;
  return VQN_OK;
}

int VqnModelEngineImpl::IsAvailable(bool& available, int32_t& parallel_limit) {
  std::shared_ptr<VqnNetForwardTask> task;
  int ret = RunShapeTask(task);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "run task failed, ret code:%d", ret);
    available = false;
    parallel_limit = -1;
    return ret;
  }
  const Json::Value& limit = task->resourceExpense["VQN_RESOURCE_EXPEND_MAX_PARALLEL_TASK_CNT"];
  if (limit.isIntegral()) {
    parallel_limit = limit.asInt();
    // A limit of 4 means available, 0 means not, and -1 counts as available. A missing or
    // non-integer entry is treated like -1.
    available = parallel_limit > 0 || parallel_limit == -1;
  } else {
    parallel_limit = -1;
    available = true;
  }
  return VQN_OK;
}

int VqnModelEngineImpl::Config(const char* layer, const char* value) {
  if (!net_) {
    VQN_LOGE(kImplTag, "_vqn_net is null:%d", VQN_ERR_INVALID_PARAM);
    return VQN_ERR_INVALID_PARAM;
  }
  VqnLayerPtr found;
  int ret = net_->GetLayer(Text(layer), found);
  if (ret != VQN_OK) {
    VQN_LOGE(kImplTag, "layer not found:%d,%s", ret, Text(layer).c_str());
    // Whatever code GetLayer returned, the caller sees VQN_ERR_INVALID_PARAM; the original code
    // appears only in the log.
    return VQN_ERR_INVALID_PARAM;
  }
  return found->Config(value ? value : "");
}

// When Initialize returns an error, the engine is still handed out and the caller has to destroy
// it. After an exception the caller gets null instead. The refusal of VQNRUNNINGMODE_TRT leaves
// the pointer untouched, so callers should set it to null beforehand, as IsModelAvailable does.
int CreateVqnModelEngine(VqnContext* context, const VqnModelEngineParam_* param, VqnEngine** engine) {
  if (param && param->running_mode == VQNRUNNINGMODE_TRT) {
    VQN_LOGE("VqnEngine", "VQNRUNNINGMODE_TRT not support");
    return VQN_ERR_INVALID_PARAM;
  }
  if (param && param->running_mode == VQNRUNNINGMODE_OPENVINO) {
    VQN_LOGE("VqnEngine", "VQNRUNNINGMODE_OPENVINO not support");
    *engine = nullptr;
    return VQN_ERR_INVALID_PARAM;
  }
  VqnModelEngineImpl* created = nullptr;
  try {
    created = new VqnModelEngineImpl(context);
    *engine = created;
    return created->Initialize(param);
  } catch (const std::exception& e) {
    // The caller gets no engine to release, so the half-made one goes here.
    VQN_LOGE("VqnEngine", "exception:%s", e.what());
    // If the constructor itself threw, this is still null and the delete does nothing.
    delete created;
    *engine = nullptr;
    return VQN_ERR_INTERNAL;
  }
}

int DestroyVqnEngine(VqnEngine* engine) {
  if (!engine) {
    VQN_LOGE("VqnEngine", "try to destroy a null engine");
    return VQN_ERR_INVALID_PARAM;
  }
  delete engine;
  return VQN_OK;
}

// Builds a complete engine just for the question and destroys it again. The extra block and the
// model descriptor in param are used up as in any Initialize, so creating the real engine
// afterwards needs new ones.
int IsModelAvailable(VqnContext* context, const VqnModelEngineParam_* param, bool& available, int32_t& limit) {
  VqnEngine* engine = nullptr;
  int ret = CreateVqnModelEngine(context, param, &engine);
  if (ret != VQN_OK) {
    if (engine) DestroyVqnEngine(engine);
    return ret;
  }
  ret = engine->IsAvailable(available, limit);
  DestroyVqnEngine(engine);
  return ret;
}

// Packs three values into a 12-byte malloc block that goes into extra_param. Initialize releases
// it with free, so it must not be changed to new. A block that never reaches an engine is the
// caller's to free.
int VqnGetExtraEngineParam4Cuda(const int32_t* values, void** extra) {
  if (!values || !extra) return VQN_ERR_INVALID_PARAM;
  auto* block = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 3));
  if (!block) return VQN_ERR_FAILED;
  for (int i = 0; i < 3; ++i) block[i] = values[i];
  *extra = block;
  return VQN_OK;
}

}  // namespace vqn
