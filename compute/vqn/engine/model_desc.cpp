/*
 * Builds a net's description in memory from C calls: one call makes an empty descriptor, further
 * ones append layers and files to it in call order. Texts and binary data are copied into C++
 * objects, so the caller may release its own right after each call. The calls that allocate while
 * adding catch C++ exceptions and turn them into error codes, since those must not cross into C
 * callers.
 */
#include "compute/vqn/engine/model_desc.h"

#include <exception>
#include <new>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/log.h"

namespace vqn {

int VqnModelLayerDesc::Initialize(std::string type_, std::string name_, std::vector<std::string> parameters_,
                                  std::vector<std::string> bottoms_, std::vector<std::string> consumers_) {
  type = std::move(type_);
  parameters = std::move(parameters_);
  bottom_names = std::move(bottoms_);
  consumer_names = std::move(consumers_);
  name = std::move(name_);
  // Copied from the member, because name_ has already been moved from at this point.
  top_name = name;
  return VQN_OK;
}

int VqnModelFileDesc::Initialize(std::string first_, std::string second_) {
  first = std::move(first_);
  second = std::move(second_);
  return VQN_OK;
}

int VqnModelDesc::AddModelLayerDesc(std::shared_ptr<VqnModelLayerDesc> layer) {
  layers.push_back(std::move(layer));
  return VQN_OK;
}

int VqnModelDesc::AddModelFileDesc(std::shared_ptr<VqnModelFileDesc> file) {
  files.push_back(std::move(file));
  return VQN_OK;
}

}  // namespace vqn

namespace {

// A null array gives an empty list whatever the count, and a null entry becomes an empty string,
// so later entries keep their positions: "a", null, "b" yields three items with an empty one in
// the middle. A negative count gives an empty list too.
std::vector<std::string> Texts(int32_t count, const char* const* texts) {
  std::vector<std::string> list;
  for (int32_t i = 0; i < count && texts; ++i) list.emplace_back(texts[i] ? texts[i] : "");
  return list;
}

}  // namespace

extern "C" {

// The caller holds the descriptor until an engine takes it over through model_desc in its
// parameters. The handle is the plain VqnModelDesc pointer, which the other calls cast back.
int MISTRA_VqnGetModelDesc(VqnModelDescHandle* desc) {
  if (!desc) return VQN_ERR_INVALID_PARAM;
  *desc = new (std::nothrow) vqn::VqnModelDesc();
  return *desc ? VQN_OK : VQN_ERR_FAILED;
}

// The try covers the whole body, since make_shared, the string copies and push_back may all throw
// on lack of memory.
int MISTRA_VqnAddModelFileDesc(VqnModelDescHandle desc, const char* first, const char* second) try {
  if (!desc) return VQN_ERR_INVALID_PARAM;
  auto file = std::make_shared<vqn::VqnModelFileDesc>();
  file->Initialize(first ? first : "", second ? second : "");
  return static_cast<vqn::VqnModelDesc*>(desc)->AddModelFileDesc(file);
} catch (const std::exception&) {
  return VQN_ERR_FAILED;
}

int MISTRA_VqnModelDescAddLayerWithBin(VqnModelDescHandle desc, const char* type, int32_t param_count,
                                       const char* const* params, int32_t bin_length, const uint8_t* bin,
                                       int32_t bottom_count, const char* const* bottoms, int32_t consumer_count,
                                       const char* const* consumers, const char* name) try {
  // Type and name are required because a layer is identified by them; the three text lists may be
  // null.
  if (!desc || !type || !name) return VQN_ERR_INVALID_PARAM;
  auto layer = std::make_shared<vqn::VqnModelLayerDesc>();
  int ret = layer->Initialize(type, name, Texts(param_count, params), Texts(bottom_count, bottoms),
                              Texts(consumer_count, consumers));
  if (ret != VQN_OK) {
    VQN_LOGE("VqnModelEngine", "initilize the layer desc failed, ret:%d", ret);
    return ret;
  }
  // Both a positive length and a pointer are needed. Otherwise the layer is still added, just with
  // an empty binary, which is how the call without binary data works.
  if (bin_length > 0 && bin) {
    // Caught here rather than by the outer handler so that the log tells a failed copy of the
    // binary from other failures.
    try {
      layer->binary.assign(bin, bin + bin_length);
    } catch (const std::bad_alloc&) {
      VQN_LOGE("VqnModelEngine", "create the bin buff failed");
      return VQN_ERR_FAILED;
    }
  }
  // The layer joins the descriptor as the last step, so a call that fails earlier leaves the
  // descriptor as it was.
  return static_cast<vqn::VqnModelDesc*>(desc)->AddModelLayerDesc(layer);
} catch (const std::exception& e) {
  VQN_LOGE("VqnModelEngine", "the layer desc failed: %s", e.what());
  return VQN_ERR_FAILED;
}

int MISTRA_VqnModelDescAddLayer(VqnModelDescHandle desc, const char* type, int32_t param_count,
                                const char* const* params, int32_t bottom_count, const char* const* bottoms,
                                int32_t consumer_count, const char* const* consumers, const char* name) {
  // Length 0 and a null pointer make the shared function skip the binary part.
  return MISTRA_VqnModelDescAddLayerWithBin(desc, type, param_count, params, 0, nullptr, bottom_count, bottoms,
                                            consumer_count, consumers, name);
}
}
