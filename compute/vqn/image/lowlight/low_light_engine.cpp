/*
 * Runs low-light enhancement from engine creation down to one frame. Creation picks the AVX or the
 * plain operator once, and the operator then builds one implementation for each run-time resource.
 * A frame travels from DoProcess through a queue task to the operator, which finds the
 * implementation by the resource the task was given. Initialize must therefore succeed before a
 * frame is processed, since it fills the map that processing only looks up. Load codes and frame
 * times go to the report object the engine holds.
 */
#include "compute/vqn/image/lowlight/low_light_engine.h"

#include <string>

#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/mode_support.h"
#include "compute/vqn/image/lowlight/detect_low_light.h"
#include "compute/vqn/image/lowlight/low_light.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/report/tallyx_context.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/runtime/task_queue.h"

namespace vqn {
namespace {

constexpr const char* kEngineTag = "vqn.VqnLowlightEngine";
constexpr const char* kOperTag = "vqn.VqnLowLightOpt";

}  // namespace

VqnLowLightImpl::~VqnLowLightImpl() = default;

// An early return leaves table_ null, so an implementation whose Initialize failed must not be
// given frames.
int VqnLowLightImpl::Initialize(const std::shared_ptr<VqnRTResource>&, const VqnBlobDimension_& dimension) {
  width_ = static_cast<uint32_t>(dimension.w);
  height_ = static_cast<uint32_t>(dimension.h);
  detector_ = std::make_shared<VqnDetectLowLight>();
  int ret = detector_->Init();
  if (ret != VQN_OK) {
    VQN_LOGE(kOperTag, "init failed, ret:%d", ret);
    return ret;
  }
  table_ = std::make_shared<VqnLowLight>();
  table_->Init();
  // The cast comes before the product so that it is computed in size_t; in 32 bits, 70000 by 70000
  // would wrap.
  table_->scratch(static_cast<size_t>(width_) * height_);
  return VQN_OK;
}

// Both out and out[1] may be null, and the flag is then skipped. in[0] is used unchecked here
// because DoProcess has already rejected null.
int VqnLowLightImpl::LowLightProcess(const std::shared_ptr<VqnRTResource>&, void** in, void** out) {
  Process(static_cast<uint8_t*>(in[0]), out ? static_cast<bool*>(out[1]) : nullptr);
  return VQN_OK;
}

// The flag reads false until the table pass has returned.
void VqnLowLightImpl::Process(uint8_t* plane, bool* enhanced) {
  if (enhanced) *enhanced = false;
  table_->LowLightProcessing(plane, width_, height_);
  if (enhanced) *enhanced = true;
}

int VqnLowLightImplAVX::LowLightProcess(const std::shared_ptr<VqnRTResource>& resource, void** in, void** out) {
  // The CPU is asked again here, so this class also works without AVX2. The qualified call
  // bypasses virtual dispatch, which would otherwise re-enter this override forever.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLowLightImpl::LowLightProcess(resource, in, out);
  // Grows on the first frame only, because width_ is fixed after Initialize; later frames start
  // with the values the previous one left.
  if (row_means_.size() < width_) row_means_.assign(width_, 0);
  if (out && out[1]) *static_cast<bool*>(out[1]) = true;
  LowLightProcess_AVX_Impl(table_->scratch(static_cast<size_t>(width_) * height_), static_cast<uint8_t*>(in[0]),
                           row_means_.data(), table_->table(), width_, height_);
  return VQN_OK;
}

// Initialize calls this virtually, so the AVX operator fills the same map with AVX implementations
// and needs no other override.
std::shared_ptr<VqnLowLightImpl> VqnLowLightOper::CreateVqnLowLightImpl() {
  return std::make_shared<VqnLowLightImpl>();
}
std::shared_ptr<VqnLowLightImpl> VqnLowLightOperAVX::CreateVqnLowLightImpl() {
  return std::make_shared<VqnLowLightImplAVX>();
}

std::shared_ptr<VqnLowLightOper> Create_VqnLowLightOper() { return std::make_shared<VqnLowLightOper>(); }
std::shared_ptr<VqnLowLightOper> Create_VqnLowLightOperAVX() { return std::make_shared<VqnLowLightOperAVX>(); }

// Without a context or a resource manager this still returns VQN_OK with an empty map, and Process
// then answers VQN_ERR_INTERNAL.
int VqnLowLightOper::Initialize(VqnContext* context, const VqnBlobDimension_& dimension) {
  context_ = context;
  auto manager = context ? context->resource_mgr() : nullptr;
  if (!manager) return VQN_OK;
  for (auto& [key, resource] : manager->resources) {
    auto impl = CreateVqnLowLightImpl();
    int ret = impl->Initialize(resource, dimension);
    if (ret != VQN_OK) {
      VQN_LOGE(kOperTag, "VqnLowLightOper: init failed, ret:%d", ret);
      return ret;
    }
    // The key is the bare address and keeps no reference to the resource; Process must be given
    // the same object to find its entry.
    impls_[resource.get()] = std::move(impl);
  }
  return VQN_OK;
}

int VqnLowLightOper::Process(const std::shared_ptr<VqnRTResource>& resource, void** in, void** out) {
  // find, unlike operator[], never inserts, so concurrent lookups leave the map unchanged.
  auto found = impls_.find(resource.get());
  if (found == impls_.end()) {
    VQN_LOGE(kOperTag, "no oper for cur rt_resource");
    return VQN_ERR_INTERNAL;
  }
  return found->second->LowLightProcess(resource, in, out);
}

void VqnLowLightMultiIOTask::Run(std::shared_ptr<void> resource) {
  // The cast is unchecked: the queue must hand over a VqnRTResource.
  result = oper->Process(std::static_pointer_cast<VqnRTResource>(resource), inputs, outputs);
}

VqnLowLightDataReport::VqnLowLightDataReport(VqnLowLightEngine* engine)
    : VqnDataReport(engine), low_light_engine_(engine) {}

void VqnLowLightDataReport::RecordModelLoad(int code) {
  if (!HasReporter()) return;
  const auto& dimension = low_light_engine_->dimension();
  Add("model_load_err_code", std::to_string(code));
  Add("model_load_time", std::to_string(tallyx::GetGmtTimeStamp()));
  // This is the mode asked for after resolving the default, not the operator chosen: AVX requested
  // on a CPU without AVX2 is still reported as AVX.
  Add("running_mode", std::to_string(low_light_engine_->requested_mode()));
  Add("model_name", model_name);
  // Width comes before height here, so a frame 640 wide and 480 high gives 1x1x640x480.
  Add("input_size", "1x1x" + std::to_string(dimension.w) + "x" + std::to_string(dimension.h));
  Add("reserver01", low_light_engine_->context()->report().reserver01);
}

VqnLowLightEngine::VqnLowLightEngine(VqnContext* context, const VqnBlobDimension_& dimension, int first, int second,
                                     VqnRunningMode_ running_mode)
    : VqnEngine(context), first_(first), second_(second), dimension_(dimension), running_mode_(running_mode) {}

VqnLowLightEngine::~VqnLowLightEngine() {
  // The report exists only once Initialize has begun, so an engine that never got there reports
  // nothing.
  if (!report_) return;
  report_->RecordModelUnload();
  report_->DoReport();
}

VqnRunningMode_ VqnLowLightEngine::requested_mode() const {
  return running_mode_ == VQNRUNNINGMODE_DEFAULT ? GetDefaultRunningMode(context()) : running_mode_;
}

std::shared_ptr<VqnLowLightOper> VqnLowLightEngine::CreateLowLightOper() {
  VqnRunningMode_ mode = requested_mode();
  VQN_LOGI(kEngineTag, "running_mode [%d]", mode);
  // Any mode other than AVX, or a CPU without AVX2, falls through to the plain operator.
  if (mode == VQNRUNNINGMODE_AVX && VqnDevInfo::IsSupportAVX2(nullptr)) {
    VQN_LOGI(kEngineTag, "LowLight running_mode [%d]", VQNRUNNINGMODE_AVX);
    return Create_VqnLowLightOperAVX();
  }
  VQN_LOGI(kEngineTag, "LowLight running_mode [%d]", VQNRUNNINGMODE_C);
  return Create_VqnLowLightOper();
}

int VqnLowLightEngine::Initialize() {
  // Created before anything that can fail, so the outcome can be recorded in either case.
  report_ = std::make_shared<VqnLowLightDataReport>(this);
  oper_ = CreateLowLightOper();
  int ret = VQN_ERR_INTERNAL;
  if (!oper_)
    VQN_LOGE(kEngineTag, "Create LowLight oper failed");
  else
    ret = oper_->Initialize(context(), dimension_);
  report_->RecordModelLoad(ret);
  return ret;
}

int VqnLowLightEngine::DoProcess(void** in, void** out) {
  // out is not checked: it may be null, but if given it needs at least two entries, since out[1]
  // is read.
  if (!in || !in[0] || !oper_) return VQN_ERR_INVALID_PARAM;
  auto queue = context()->task_queue();
  if (!queue) return VQN_ERR_NOT_INITED;
  auto task = std::make_shared<VqnLowLightMultiIOTask>(oper_, in, out);
  int64_t start = GetTickCountUS();
  int ret = queue->RunTaskSync(task, false);
  // The time spans the whole RunTaskSync call rather than the kernel alone, and is recorded for
  // failed frames too.
  report_->RecordSingleForward(static_cast<uint64_t>(GetTickCountUS() - start));
  return ret;
}

int VqnLowLightEngine::DoProcessInplace(void**) { return VQN_ERR_NOT_SUPPORTED; }

// The name is ignored: every blob gets the frame's dimension.
int VqnLowLightEngine::GetBlobDimension(const char*, VqnBlobDimension_& dimension) {
  dimension = dimension_;
  return VQN_OK;
}

int VqnLowLightEngine::ClearCalcCache() { return VQN_OK; }

int VqnLowLightEngine::IsAvailable(bool& available, int32_t& reason) {
  available = true;
  reason = -1;
  return VQN_OK;
}

int VqnLowLightEngine::Config(const char*, const char*) { return VQN_OK; }

// *engine is written only on success, and the caller then owns the engine. The profile is tested
// first, so an older profile gives VQN_ERR_NOT_SUPPORTED even with null arguments.
int CreateVqnLowlightEngine(VqnContext* context, int width, int height, int first, int second,
                            VqnRunningMode_ running_mode, VqnEngine** engine) {
  if (ActiveProfile() == kProfileOlder) {
    VQN_LOGE("VqnEngine", "lowlight engine not support in this build");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (!context || !engine) return VQN_ERR_INVALID_PARAM;
  if (width < 1 || height < 1) {
    VQN_LOGE("VqnEngine", "invalid frame size %dx%d", width, height);
    return VQN_ERR_INVALID_PARAM;
  }
  // Height precedes width in this initialiser: 640 by 480 becomes {1, 1, 480, 640}.
  VqnBlobDimension_ dimension{1, 1, height, width};
  auto* created = new VqnLowLightEngine(context, dimension, first, second, running_mode);
  int ret = created->Initialize();
  if (ret != VQN_OK) {
    VQN_LOGE("VqnEngine", "initialize lowlight engine failed, ret:%d", ret);
    DestroyVqnEngine(created);
    return ret;
  }
  *engine = created;
  return VQN_OK;
}

}  // namespace vqn
