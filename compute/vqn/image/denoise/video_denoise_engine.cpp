/*
 * Filters video frames in place on the workers of a context, with one denoiser per worker
 * resource. The factory function checks its arguments and builds an engine; the engine picks a
 * plain or AVX operator of either generation, and the operator creates an implementation for each
 * resource. A frame then travels as a task through the context's queue to the operator, which
 * finds the implementation by the resource the task runs on. A report object collects load results
 * and run times until the engine is destroyed.
 */
#include "compute/vqn/image/denoise/video_denoise_engine.h"

#include <cmath>
#include <string>

#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/mode_support.h"
#include "compute/vqn/image/denoise/video_denoise_impl.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/report/tallyx_context.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/runtime/task_queue.h"

namespace vqn {
namespace {

constexpr const char* kEngineTag = "vqn.VqnVideoDenoiseEngine";
constexpr const char* kOperTag = "vqn.VqnVideoDenoiseOper";

}  // namespace

// The operator types differ in the implementation class they create here; Initialize and Process
// use it through the common base.
std::shared_ptr<VqnVideoDenoiseImpl> VqnVideoDenoiseOper::CreateVqnVideoDenoiseImpl() {
  return std::make_shared<VqnVideoDenoiseImpl>();
}
std::shared_ptr<VqnVideoDenoiseImpl> VqnVideoDenoiseOperAVX::CreateVqnVideoDenoiseImpl() {
  return std::make_shared<VqnVideoDenoiseImplAVX>();
}
std::shared_ptr<VqnVideoDenoiseImpl> VqnVideoDenoiseOper_V2::CreateVqnVideoDenoiseImpl() {
  return std::make_shared<VqnVideoDenoiseImpl_V2>();
}
std::shared_ptr<VqnVideoDenoiseImpl> VqnVideoDenoiseOperAVX_V2::CreateVqnVideoDenoiseImpl() {
  return std::make_shared<VqnVideoDenoiseImplAVX_V2>();
}

std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOper() { return std::make_shared<VqnVideoDenoiseOper>(); }
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOperAVX() {
  return std::make_shared<VqnVideoDenoiseOperAVX>();
}
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOper_V2() {
  return std::make_shared<VqnVideoDenoiseOper_V2>();
}
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOperAVX_V2() {
  return std::make_shared<VqnVideoDenoiseOperAVX_V2>();
}

int VqnVideoDenoiseOper::Initialize(VqnContext* context, int width, int height, int blur_level) {
  context_ = context;
  auto manager = context ? context->resource_mgr() : nullptr;
  // Without a context or resource manager this succeeds with no denoisers, and a later Process
  // then returns VQN_ERR_INTERNAL.
  if (!manager) return VQN_OK;
  for (auto& [key, resource] : manager->resources) {
    auto impl = CreateVqnVideoDenoiseImpl();
    int ret = impl->Initialize(resource, width, height, blur_level);
    if (ret != VQN_OK) {
      VQN_LOGE(kOperTag, "init failed, ret:%d", ret);
      return ret;
    }
    // The key is the bare address, so the map does not keep the resource alive, and an entry is
    // meaningful only while the resource exists.
    impls_[resource.get()] = std::move(impl);
  }
  return VQN_OK;
}

int VqnVideoDenoiseOper::Process(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) {
  auto found = impls_.find(resource.get());
  if (found == impls_.end()) {
    VQN_LOGE(kOperTag, "no denoiser for cur rt_resource");
    return VQN_ERR_INTERNAL;
  }
  return found->second->DenoiseProcess(resource, frame);
}

void VqnVideoDenoiseTask::Run(std::shared_ptr<void> resource) {
  // The cast is unchecked: the queue must run this task with a VqnRTResource as its environment.
  result = oper->Process(std::static_pointer_cast<VqnRTResource>(resource), frame);
}

VqnVideoDenoiseDataReport::VqnVideoDenoiseDataReport(VqnVideoDenoiseEngine* engine)
    : VqnDataReport(engine), denoise_engine_(engine) {}

void VqnVideoDenoiseDataReport::RecordModelLoad(int code) {
  if (!HasReporter()) return;
  Add("model_load_err_code", std::to_string(code));
  Add("model_load_time", std::to_string(tallyx::GetGmtTimeStamp()));
  // Records the mode asked for, with the default resolved, not the operator chosen: AVX requested
  // on a CPU without AVX2 is recorded as AVX although the plain operator runs.
  Add("running_mode", std::to_string(denoise_engine_->requested_mode()));
  Add("model_name", "VideoDenoise");
  Add("input_size",
      "1x1x" + std::to_string(denoise_engine_->width()) + "x" + std::to_string(denoise_engine_->height()));
}

VqnVideoDenoiseEngine::VqnVideoDenoiseEngine(VqnContext* context, int width, int height, int blur_level,
                                             VqnRunningMode_ running_mode, bool use_v2)
    : VqnEngine(context),
      width_(width),
      height_(height),
      blur_level_(blur_level),
      running_mode_(running_mode),
      use_v2_(use_v2),
      report_(std::make_shared<VqnVideoDenoiseDataReport>(this)) {}

VqnVideoDenoiseEngine::~VqnVideoDenoiseEngine() {
  // The unload is recorded first so that the report can include it.
  report_->RecordModelUnload();
  report_->DoReport();
}

VqnRunningMode_ VqnVideoDenoiseEngine::requested_mode() const {
  return running_mode_ == VQNRUNNINGMODE_DEFAULT ? GetDefaultRunningMode(context()) : running_mode_;
}

std::shared_ptr<VqnVideoDenoiseOper> VqnVideoDenoiseEngine::CreateVideoDenoiseOper() {
  VqnRunningMode_ mode = requested_mode();
  VQN_LOGI(kEngineTag, "running_mode [%d]", mode);
  // AVX needs both the mode and AVX2 support. Any other combination falls through to the plain
  // operator instead of failing.
  if (mode == VQNRUNNINGMODE_AVX && VqnDevInfo::IsSupportAVX2(nullptr)) {
    VQN_LOGI(kEngineTag, "VideoDenoise running_mode [%d]", VQNRUNNINGMODE_AVX);
    return use_v2_ ? Create_VqnVideoDenoiseOperAVX_V2() : Create_VqnVideoDenoiseOperAVX();
  }
  VQN_LOGI(kEngineTag, "VideoDenoise running_mode [%d]", VQNRUNNINGMODE_C);
  return use_v2_ ? Create_VqnVideoDenoiseOper_V2() : Create_VqnVideoDenoiseOper();
}

int VqnVideoDenoiseEngine::Initialize() {
  oper_ = CreateVideoDenoiseOper();
  if (!oper_) {
    VQN_LOGE(kEngineTag, "create videodenoise oper failed");
    report_->RecordModelLoad(VQN_ERR_NOT_SUPPORTED);
    return VQN_ERR_NOT_SUPPORTED;
  }
  int ret = oper_->Initialize(context(), width_, height_, blur_level_);
  // Recorded on failure too, before the factory destroys the engine and its destructor triggers
  // the report.
  report_->RecordModelLoad(ret);
  return ret;
}

int VqnVideoDenoiseEngine::DoProcessInplace(void** data) {
  if (!data || !data[0] || !oper_) return VQN_ERR_INVALID_PARAM;
  auto queue = context()->task_queue();
  if (!queue) return VQN_ERR_NOT_INITED;
  // The task holds the frame by address, so the caller's buffer must stay valid until the task has
  // run.
  auto task = std::make_shared<VqnVideoDenoiseTask>(oper_, static_cast<uint8_t*>(data[0]));
  // The measured time spans the whole queue call, so any wait for a worker inside it counts, and
  // failed runs are recorded as well.
  int64_t start = GetTickCountUS();
  int ret = queue->RunTaskSync(task, false);
  report_->RecordSingleForward(static_cast<uint64_t>(GetTickCountUS() - start));
  return ret;
}

// The engine works in place only, so separate input and output buffers are refused.
int VqnVideoDenoiseEngine::DoProcess(void**, void**) { return VQN_ERR_NOT_SUPPORTED; }

int VqnVideoDenoiseEngine::GetBlobDimension(const char*, VqnBlobDimension_& dimension) {
  dimension.n = 1;
  dimension.c = 1;
  dimension.h = 1;
  // Widening to 64 bits before multiplying avoids int overflow. 640 × 360 gives 345600; 3 × 3
  // gives 13.5, cut to 13.
  dimension.w = static_cast<int32_t>(std::trunc(static_cast<double>(static_cast<int64_t>(width_) * height_) * 1.5));
  return VQN_OK;
}

int VqnVideoDenoiseEngine::ClearCalcCache() { return VQN_OK; }

int VqnVideoDenoiseEngine::IsAvailable(bool& available, int32_t& reason) {
  available = true;
  reason = -1;
  return VQN_OK;
}

int CreateVqnVideoDenoiseEngine(VqnContext* context, int width, int height, int blur_level,
                                VqnRunningMode_ running_mode, VqnEngine** engine, bool use_v2) {
  // Checked before the arguments, so under the older profile even null pointers yield
  // VQN_ERR_NOT_SUPPORTED.
  if (ActiveProfile() == kProfileOlder) {
    VQN_LOGE("VqnEngine", "video denoise engine not support in this build");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (!context || !engine) return VQN_ERR_INVALID_PARAM;
  if (width < 1 || height < 1) {
    VQN_LOGE("VqnEngine", "invalid frame size %dx%d", width, height);
    return VQN_ERR_INVALID_PARAM;
  }
  auto* created = new VqnVideoDenoiseEngine(context, width, height, blur_level, running_mode, use_v2);
  int ret = created->Initialize();
  if (ret != VQN_OK) {
    VQN_LOGE("VqnEngine", "initialize video denoise engine failed, ret:%d", ret);
    // On failure the engine is released here and the caller's pointer stays unwritten; on success
    // the caller receives the engine and must see to its release.
    DestroyVqnEngine(created);
    return ret;
  }
  *engine = created;
  return VQN_OK;
}

}  // namespace vqn
