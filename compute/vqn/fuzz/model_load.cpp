// Loads a model whose description (line or JSON form, by the first byte) and weights come from the input, and runs it
// once. Nothing the input holds may crash the library or leak past an engine's destruction.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/tests/test_layers.h"

namespace {

struct Setup {
  Setup() {
    MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
    vqn::test_layers::Register();
    char pattern[] = "/tmp/vqn-fuzz-XXXXXX";
    folder = mkdtemp(pattern);
    VqnInitParam_* init = nullptr;
    MISTRA_VqnGetInitParam4CPU(0, &init);
    init->parallel_task_count = 0;
    MISTRA_VqnInitialize(init, &context);
  }
  std::string folder;
  VqnContextHandle context = nullptr;
};

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size < 2) return 0;
  // Byte 0: the form; byte 1: how much of the rest is weights, in sixteenths, and with bit 4 set that part is instead
  // a configuration text for the layer "out", given before the run.
  bool json = data[0] & 1;
  size_t weights = (size - 2) * (data[1] & 15) / 16;
  size_t text = size - 2 - weights;
  std::string model = setup.folder + (json ? "/model.json" : "/model.param");
  std::string bin = setup.folder + "/model.bin";
  Write(model, data + 2, text);
  Write(bin, data + 2 + text, weights);

  const char* inputs[] = {"data"};
  const char* outputs[] = {"out"};
  VqnBlobDimension_ dims{1, 3, 2, 3};
  VqnModelEngineParam_ param{};
  param.model_file = model.c_str();
  param.weights_file = bin.c_str();
  param.input_names = inputs;
  param.input_count = 1;
  param.output_names = outputs;
  param.output_count = 1;
  param.enable_inplace = 1;
  param.input_dims = &dims;
  param.running_mode = VQNRUNNINGMODE_C;
  param.input_data_type = VQN_FP32_NCHW;
  param.output_data_type = VQN_FP32_NCHW;
  VqnEngineHandle engine = nullptr;
  if (MISTRA_VqnModelEngineCreate(setup.context, &param, &engine) == VQN_OK) {
    if (data[1] & 16) {
      std::string config(reinterpret_cast<const char*>(data + 2 + text), weights);
      MISTRA_VqnModelEngineConfig(engine, "out", config.c_str());
    }
    VqnBlobDimension_ shape{0, 0, 0, 0};
    if (MISTRA_VqnModelEngineGetBlobDimension(engine, "out", &shape) == VQN_OK) {
      std::vector<float> in(18, 1.0f);
      std::vector<float> out(static_cast<size_t>(shape.n) * shape.c * shape.h * shape.w + 1);
      void* ins[] = {in.data()};
      void* outs[] = {out.data()};
      if (shape.n >= 0 && shape.c >= 0 && shape.h >= 0 && shape.w >= 0 && out.size() < (1u << 20))
        MISTRA_VqnModelEngineDoProcess(engine, ins, outs);
    }
  }
  if (engine) MISTRA_VqnModelEngineDestroy(engine);
  return 0;
}
