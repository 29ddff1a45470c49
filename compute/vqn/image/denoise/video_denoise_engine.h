#pragma once

#include <map>
#include <memory>

#include "compute/vqn/engine/data_report.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/runtime/task.h"

// The video denoise engine: a model-less engine that filters the luma plane of successive YUV 4:2:0 frames in place,
// leaving the chroma bytes alone. Each frame is one task on the context's queue; the worker that runs it filters it
// with the implementation of its own run-time resource, so the temporal state of an implementation sees the frames of
// one worker.
namespace vqn {

class VqnRTResource;
class VqnVideoDenoiseImpl;

// One implementation per run-time resource of the context, made by the subclass's generation and instruction set.
class VqnVideoDenoiseOper {
 public:
  virtual ~VqnVideoDenoiseOper() = default;
  virtual std::shared_ptr<VqnVideoDenoiseImpl> CreateVqnVideoDenoiseImpl();

  // Written before any frame and only read after, so frames on different workers take no lock.
  int Initialize(VqnContext* context, int width, int height, int blur_level);
  int Process(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame);

 private:
  std::map<const VqnRTResource*, std::shared_ptr<VqnVideoDenoiseImpl>> impls_;
  VqnContext* context_ = nullptr;
};

class VqnVideoDenoiseOperAVX : public VqnVideoDenoiseOper {
 public:
  std::shared_ptr<VqnVideoDenoiseImpl> CreateVqnVideoDenoiseImpl() override;
};

class VqnVideoDenoiseOper_V2 : public VqnVideoDenoiseOper {
 public:
  std::shared_ptr<VqnVideoDenoiseImpl> CreateVqnVideoDenoiseImpl() override;
};

class VqnVideoDenoiseOperAVX_V2 : public VqnVideoDenoiseOper_V2 {
 public:
  std::shared_ptr<VqnVideoDenoiseImpl> CreateVqnVideoDenoiseImpl() override;
};

std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOper();
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOperAVX();
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOper_V2();
std::shared_ptr<VqnVideoDenoiseOper> Create_VqnVideoDenoiseOperAVX_V2();

class VqnVideoDenoiseTask : public VqnTask {
 public:
  VqnVideoDenoiseTask(std::shared_ptr<VqnVideoDenoiseOper> oper_, uint8_t* frame_)
      : oper(std::move(oper_)), frame(frame_) {}
  void Run(std::shared_ptr<void> resource) override;

  std::shared_ptr<VqnVideoDenoiseOper> oper;
  uint8_t* frame;
};

class VqnVideoDenoiseEngine;

class VqnVideoDenoiseDataReport : public VqnDataReport {
 public:
  explicit VqnVideoDenoiseDataReport(VqnVideoDenoiseEngine* engine);
  void RecordModelLoad(int code) override;

 private:
  VqnVideoDenoiseEngine* denoise_engine_;
};

class VqnVideoDenoiseEngine : public VqnEngine {
 public:
  VqnVideoDenoiseEngine(VqnContext* context, int width, int height, int blur_level, VqnRunningMode_ running_mode,
                        bool use_v2);
  ~VqnVideoDenoiseEngine() override;

  int Initialize();
  std::shared_ptr<VqnVideoDenoiseOper> CreateVideoDenoiseOper();

  // data[0]: the frame, width × height luma bytes followed by the chroma.
  int DoProcessInplace(void** data) override;
  int DoProcess(void** inputs, void** outputs) override;
  // The whole frame as one row of bytes: 1, 1, 1, width × height × 1.5.
  int GetBlobDimension(const char* name, VqnBlobDimension_& dimension) override;
  int ClearCalcCache() override;
  int IsAvailable(bool& available, int32_t& reason) override;
  VqnDataReport* data_report() override { return report_.get(); }

  int width() const { return width_; }
  int height() const { return height_; }
  // The requested mode, the context's default for -1; the operator may have fallen back to plain code.
  VqnRunningMode_ requested_mode() const;

 private:
  int width_;
  int height_;
  int blur_level_;
  VqnRunningMode_ running_mode_;
  bool use_v2_;
  std::shared_ptr<VqnVideoDenoiseOper> oper_;
  std::shared_ptr<VqnVideoDenoiseDataReport> report_;
};

}  // namespace vqn
