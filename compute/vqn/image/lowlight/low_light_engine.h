#pragma once

#include <map>
#include <memory>
#include <vector>

#include "compute/vqn/engine/data_report.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/runtime/task.h"

// The low-light engine: a model-less engine that brightens the luma plane of each frame in place with the tone table.
// Frames are independent. Each frame is one task on the context's queue, run with the implementation, tone table and
// scratch plane of the worker's own run-time resource.
namespace vqn {

class VqnDetectLowLight;
class VqnLowLight;
class VqnRTResource;

class VqnLowLightImpl {
 public:
  virtual ~VqnLowLightImpl();

  int Initialize(const std::shared_ptr<VqnRTResource>& resource, const VqnBlobDimension_& dimension);
  // in[0]: the plane; out[1]: a bool set once the plane is enhanced.
  virtual int LowLightProcess(const std::shared_ptr<VqnRTResource>& resource, void** in, void** out);
  void Process(uint8_t* plane, bool* enhanced);

 protected:
  std::shared_ptr<VqnLowLight> table_;
  // Built as the scene detector of a later policy; no caller sets a detection interval, so every frame is enhanced
  // and the detector is never consulted.
  std::shared_ptr<VqnDetectLowLight> detector_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

class VqnLowLightImplAVX : public VqnLowLightImpl {
 public:
  int LowLightProcess(const std::shared_ptr<VqnRTResource>& resource, void** in, void** out) override;

 private:
  std::vector<uint8_t> row_means_;  // one row of local means, sized by the frame's width
};

class VqnLowLightOper {
 public:
  virtual ~VqnLowLightOper() = default;
  virtual std::shared_ptr<VqnLowLightImpl> CreateVqnLowLightImpl();

  // Written before any frame and only read after, so frames on different workers take no lock.
  int Initialize(VqnContext* context, const VqnBlobDimension_& dimension);
  int Process(const std::shared_ptr<VqnRTResource>& resource, void** in, void** out);

 private:
  std::map<const VqnRTResource*, std::shared_ptr<VqnLowLightImpl>> impls_;
  VqnContext* context_ = nullptr;
};

class VqnLowLightOperAVX : public VqnLowLightOper {
 public:
  std::shared_ptr<VqnLowLightImpl> CreateVqnLowLightImpl() override;
};

std::shared_ptr<VqnLowLightOper> Create_VqnLowLightOper();
std::shared_ptr<VqnLowLightOper> Create_VqnLowLightOperAVX();

// Carries one DoProcess call onto the queue; the arrays are the caller's, neither owned nor copied.
class VqnLowLightMultiIOTask : public VqnTask {
 public:
  VqnLowLightMultiIOTask(std::shared_ptr<VqnLowLightOper> oper_, void** inputs_, void** outputs_)
      : oper(std::move(oper_)), inputs(inputs_), outputs(outputs_) {}
  void Run(std::shared_ptr<void> resource) override;

  std::shared_ptr<VqnLowLightOper> oper;
  void** inputs;
  void** outputs;
};

class VqnLowLightEngine;

class VqnLowLightDataReport : public VqnDataReport {
 public:
  explicit VqnLowLightDataReport(VqnLowLightEngine* engine);
  void RecordModelLoad(int code) override;

  std::string model_name = "vqnlowlight";

 private:
  VqnLowLightEngine* low_light_engine_;
};

class VqnLowLightEngine : public VqnEngine {
 public:
  VqnLowLightEngine(VqnContext* context, const VqnBlobDimension_& dimension, int first, int second,
                    VqnRunningMode_ running_mode);
  ~VqnLowLightEngine() override;

  int Initialize();
  std::shared_ptr<VqnLowLightOper> CreateLowLightOper();

  // in[0]: the luma plane, enhanced in place; out[1]: a bool that receives true once it is. out[0] is not used.
  int DoProcess(void** in, void** out) override;
  // Not supported (3): a frame goes through DoProcess.
  int DoProcessInplace(void** data) override;
  int GetBlobDimension(const char* name, VqnBlobDimension_& dimension) override;
  int ClearCalcCache() override;
  int IsAvailable(bool& available, int32_t& reason) override;
  int Config(const char* key, const char* value) override;
  VqnDataReport* data_report() override { return report_.get(); }

  const VqnBlobDimension_& dimension() const { return dimension_; }
  VqnRunningMode_ requested_mode() const;

 private:
  // Given by the caller and kept; nothing reads them.
  int first_;
  int second_;
  VqnBlobDimension_ dimension_;
  VqnRunningMode_ running_mode_;
  std::shared_ptr<VqnLowLightOper> oper_;
  std::shared_ptr<VqnLowLightDataReport> report_;
};

}  // namespace vqn
