/*
 * Collects key and value pairs about one engine in a record of the context's reporter and sends
 * them once at the end. The constructor opens the record and fills in what is known up front, the
 * load adds the model's data, and forwards only bump two counters. DoReport turns the counters
 * into an average and sends the record. Without a reporter handle the record and report methods do
 * nothing.
 */
#include "compute/vqn/engine/data_report.h"

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/report/tallyx_api.h"
#include "compute/vqn/report/tallyx_context.h"
#include "compute/vqn/runtime/context.h"

namespace vqn {

VqnDataReport::VqnDataReport(VqnEngine* engine) : engine_(engine) {
  if (!HasReporter()) return;
  auto* context = engine_->context();
  MISTRA_TallyxGenReportData(context->report().report_handle, &record_id_);
  const VqnInitParam_* init = context->init_param();
  // The first int32 behind device_param is taken as the thread count; 0 is reported when there are
  // no init or device parameters.
  int32_t threads = init && init->device_param ? *static_cast<const int32_t*>(init->device_param) : 0;
  Add("appid", context->report().appid);
  Add("uin", context->report().uin);
  Add("reserver00", MISTRA_VqnGetVersion());
  Add("cpu_info", MISTRA_VqnGetCpuInfoString());
  Add("openmp_thread_cnt", std::to_string(threads));
  Add("paralle_task_cnt", std::to_string(context->paralle_task_count()));
  for (const char* key : {"reserver01", "reserver02", "reserver03", "reserver04", "reserver05"}) Add(key, "0");
}

VqnDataReport::~VqnDataReport() = default;

bool VqnDataReport::HasReporter() const {
  return engine_ && engine_->context() && engine_->context()->report().report_handle;
}

// Has no check of its own: callers must have passed HasReporter first, and record_id_ must already
// be set.
void VqnDataReport::Add(const char* key, const std::string& value) {
  MISTRA_TallyxAddReportItm(engine_->context()->report().report_handle, record_id_, key, value.c_str());
}

// Touches just the atomic counters, so forwards on several threads may call it without a lock and
// without reaching the reporter.
void VqnDataReport::RecordSingleForward(uint64_t microseconds) {
  if (!HasReporter()) return;
  ++forward_count_;
  forward_time_ += microseconds;
}

void VqnDataReport::RecordModelUnload() {
  if (HasReporter()) Add("model_unload_time", std::to_string(tallyx::GetGmtTimeStamp()));
}

int VqnDataReport::DoReport() {
  if (!HasReporter()) return 0;
  // Read once, so the zero check, the division and the reported count agree even if a forward ends
  // meanwhile. The average is a whole number of microseconds: 1000 over 3 forwards gives 333, and
  // no forwards give 0.
  uint64_t count = forward_count_;
  Add("average_forward_time", std::to_string(count ? forward_time_ / count : 0));
  Add("forward_count", std::to_string(count));
  MISTRA_TallyxDoReport(engine_->context()->report().report_handle, record_id_);
  return 0;
}

VqnModelDataReport::VqnModelDataReport(VqnModelEngine* engine) : VqnDataReport(engine), model_engine_(engine) {}

// Reads the engine's parameters at the time of the call, so it belongs after they have been filled
// in.
void VqnModelDataReport::RecordModelLoad(int code) {
  if (!HasReporter()) return;
  const auto& params = model_engine_->params();
  Add("model_load_err_code", std::to_string(code));
  Add("model_load_time", std::to_string(tallyx::GetGmtTimeStamp()));
  Add("running_mode", std::to_string(params.running_mode));
  Add("model_name", params.model_name.empty() ? GetFileName(params.model_file) : params.model_name);
  // Inputs are joined by a plus sign, each as n, c, h, w: two inputs may read
  // 1x3x224x224+1x1x10x10.
  std::string sizes;
  for (size_t i = 0; i < params.input_dims.size(); ++i) {
    const auto& d = params.input_dims[i];
    if (i) sizes += "+";
    sizes += std::to_string(d.n) + "x" + std::to_string(d.c) + "x" + std::to_string(d.h) + "x" + std::to_string(d.w);
  }
  Add("input_size", sizes);
}

}  // namespace vqn
