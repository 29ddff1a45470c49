/*
 * Exposes model engines through C functions on opaque handles. Each call first asks the handle
 * monitor whether its context or engine is known, and only then casts it and runs the C++ method
 * inside Guard. Load results and the time of each forward run go to the engine's data report when
 * it has one. The availability check borrows the context's parallel task count and puts it back
 * afterwards.
 */
#include <exception>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/engine/data_report.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/handle_monitor.h"

namespace {

// No exception crosses the C API.
template <typename Body>
int Guard(const char* function, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    VQN_LOGE("vqn.vqnenginewrapper", "%s failed: %s", function, e.what());
  } catch (...) {
    VQN_LOGE("vqn.vqnenginewrapper", "%s failed", function);
  }
  return VQN_ERR_INTERNAL;
}

// A plain cast without a check: callers ask IsLegalHandle first.
vqn::VqnEngine* Engine(VqnEngineHandle handle) { return static_cast<vqn::VqnEngine*>(handle); }

}  // namespace

extern "C" {

int MISTRA_VqnModelEngineCreate(VqnContextHandle context, const VqnModelEngineParam_* param, VqnEngineHandle* engine) {
  if (!engine) return VQN_ERR_INVALID_PARAM;
  // Checked after `engine`, because a bad context also sets the caller's handle to null.
  if (!vqn::IsLegalHandle(VQN_HANDLE_CONTEXT, context)) {
    *engine = nullptr;
    return VQN_ERR_INVALID_PARAM;
  }
  return Guard(__func__, [&]() -> int {
    vqn::VqnEngine* created = nullptr;
    int ret = vqn::CreateVqnModelEngine(static_cast<vqn::VqnContext*>(context), param, &created);
    // An engine may exist even when loading failed, so the code is recorded whatever it is. The
    // handle is passed on in both cases, and the caller has to look at the result as well as the
    // pointer.
    if (created && created->data_report()) created->data_report()->RecordModelLoad(ret);
    *engine = created;
    return ret;
  });
}

int MISTRA_VqnModelEngineDestroy(VqnEngineHandle engine) {
  // Also turns away an engine that was destroyed before, as long as the monitor no longer lists
  // it.
  if (!vqn::IsLegalHandle(VQN_HANDLE_ENGINE, engine)) return VQN_ERR_ILLEGAL_HANDLE;
  return Guard(__func__, [&]() -> int { return vqn::DestroyVqnEngine(Engine(engine)); });
}

int MISTRA_VqnModelEngineDoProcess(VqnEngineHandle engine, void** inputs, void** outputs) {
  if (!vqn::IsLegalHandle(VQN_HANDLE_ENGINE, engine)) return VQN_ERR_ILLEGAL_HANDLE;
  return Guard(__func__, [&]() -> int {
    int64_t start = vqn::GetTickCountUS();
    int ret = Engine(engine)->DoProcess(inputs, outputs);
    int64_t end = vqn::GetTickCountUS();
    // The time is in microseconds and covers DoProcess alone. Failed runs are recorded too, since
    // the result is not looked at.
    if (auto* report = Engine(engine)->data_report()) report->RecordSingleForward(static_cast<uint64_t>(end - start));
    return ret;
  });
}

int MISTRA_VqnModelEngineGetBlobDimension(VqnEngineHandle engine, const char* blob, VqnBlobDimension_* dimension) {
  if (!dimension) return VQN_ERR_INVALID_PARAM;
  if (!vqn::IsLegalHandle(VQN_HANDLE_ENGINE, engine)) return VQN_ERR_ILLEGAL_HANDLE;
  return Guard(__func__, [&]() -> int {
    // The engine works on a copy that starts with the caller's values. If it throws, the caller's
    // record is unchanged; if it returns an error, the copy is still written back.
    VqnBlobDimension_ own = *dimension;
    int ret = Engine(engine)->GetBlobDimension(blob, own);
    *dimension = own;
    return ret;
  });
}

int MISTRA_VqnModelEngineConfig(VqnEngineHandle engine, const char* layer, const char* value) {
  if (!vqn::IsLegalHandle(VQN_HANDLE_ENGINE, engine)) return VQN_ERR_ILLEGAL_HANDLE;
  return Guard(__func__, [&]() -> int { return Engine(engine)->Config(layer, value); });
}

int MISTRA_VqnModelEngineClearCalcCache(VqnEngineHandle engine) {
  if (!vqn::IsLegalHandle(VQN_HANDLE_ENGINE, engine)) return VQN_ERR_ILLEGAL_HANDLE;
  return Guard(__func__, [&]() -> int { return Engine(engine)->ClearCalcCache(); });
}

int MISTRA_VqnModelEngineIsModelAvailable(VqnContextHandle context, const VqnModelEngineParam_* param,
                                          int32_t* available, int32_t* parallel_limit) {
  if (!available || !parallel_limit || !vqn::IsLegalHandle(VQN_HANDLE_CONTEXT, context)) return VQN_ERR_INVALID_PARAM;
  return Guard(__func__, [&]() -> int {
    constexpr const char* kTag = "vqn.vqnenginewrapper";
    int32_t count = 0;
    // Remembered for the end: a context set to 4 tasks goes to 1 for the check and then back to 4.
    int ret = MISTRA_VqnGetParallelTaskCount(context, &count);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "VqnGetParallelTaskCount error:%d", ret);
      *available = *parallel_limit = 0;
      return ret;
    }
    ret = MISTRA_VqnSetParallelTaskCount(context, 1);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "VqnSetParallelTaskCount 1 error:%d", ret);
      *available = *parallel_limit = 0;
      return ret;
    }
    bool ok = false;
    // Fills `ok` and `*parallel_limit` by reference, while the context is limited to one task.
    vqn::IsModelAvailable(static_cast<vqn::VqnContext*>(context), param, ok, *parallel_limit);
    *available = ok ? 1 : 0;
    // If the old count cannot be restored, the call fails and the answer just found is replaced by
    // zeros.
    ret = MISTRA_VqnSetParallelTaskCount(context, count);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "VqnSetParallelTaskCount error:%d", ret);
      *available = *parallel_limit = 0;
      return ret;
    }
    return VQN_OK;
  });
}
}
