/*
 * Declares jobs that carry their data in public fields beside a Run method, which takes the
 * worker's environment as a type-erased pointer. Each job stores the engine as a raw pointer it
 * does not own, so the engine must outlive every task still waiting to run.
 */
#pragma once

#include <json/value.h>

#include <memory>
#include <vector>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/requirement.h"
#include "compute/vqn/runtime/task.h"

// The jobs a model engine runs on its context's workers: one run of the model, its memory requirement, clearing its
// caches and dropping its tensors from one resource.
namespace vqn {

class VqnModelEngineImpl;
class VqnRTResource;

class VqnNetTask : public VqnTask {
 public:
  explicit VqnNetTask(VqnModelEngineImpl* engine_) : engine(engine_) {}

  bool dimensionOnly = false;
  // The vectors hold bare addresses: destroying the task frees none of these buffers, and they
  // must stay valid until Run is done.
  std::vector<void*> inputBuffers;
  std::vector<void*> outputBuffers;
  std::vector<VqnBlobDimension_> outputDimensions;
  Json::Value resourceExpense;
  VqnModelEngineImpl* engine;
};

class VqnNetForwardTask : public VqnNetTask {
 public:
  using VqnNetTask::VqnNetTask;
  void Run(std::shared_ptr<void> environment) override;

 private:
  void WritePerfDump(class VqnPerfCounter& counter);
};

class VqnNetCalcRequirementTask : public VqnNetTask {
 public:
  using VqnNetTask::VqnNetTask;
  void Run(std::shared_ptr<void> environment) override;

  VqnCalcResourceRequirement requirement;
};

class VqnNetClearTask : public VqnTask {
 public:
  explicit VqnNetClearTask(VqnModelEngineImpl* engine_) : engine(engine_) {}
  void Run(std::shared_ptr<void> environment) override;

  VqnModelEngineImpl* engine;
};

class VqnClearTensorMapTask : public VqnTask {
 public:
  VqnClearTensorMapTask(VqnModelEngineImpl* engine_, VqnRTResource* target) : engine(engine_), targetResource(target) {}
  void Run(std::shared_ptr<void> environment) override;
  // The address alone decides, so a task built for one resource matches no other live one.
  bool CanExcute(void* resource) const { return resource == targetResource; }

  VqnModelEngineImpl* engine;
  VqnRTResource* targetResource;
};

}  // namespace vqn
