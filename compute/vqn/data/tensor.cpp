/*
 * Holds one blob's values in up to one buffer per data type and tracks in valid_types which of
 * those buffers are current. GenerateData makes a buffer and can fill it by converting from a
 * current one; the read and write getters then hand it out. Writing through GetDataBuff2Write or
 * SyncFromCustomBuff leaves a single current type, while a conversion adds one. Buffers can be
 * shared between tensors through ShareFrom and SyncFromTensor, and GetDataBuff2Write splits them
 * again. A change of size drops all buffers, so sizes have to be set before GenerateData.
 */
#include "compute/vqn/data/tensor.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff_factories.h"
#include "compute/vqn/data/converter.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnMat";

}  // namespace

// One empty slot per data type, so a type's value is its index into buffers. The methods that
// index with a caller's type check it with KnownType first.
VqnTensor::VqnTensor() : buffers(VQN_DATA_TYPE_COUNT) {}

// Setting the same sizes again keeps the buffers and their values, so a net run repeatedly on one
// size does not allocate anew. A change in a single size, say h from 224 to 112, empties all
// slots. Only this tensor's handles go; another tensor that shares a buffer keeps it.
int VqnTensor::SetDimension(int32_t n_, int32_t w_, int32_t h_, int32_t c_) {
  if (n_ == n && w_ == w && h_ == h && c_ == c) return VQN_OK;
  valid_types.clear();
  for (auto& buffer : buffers) buffer.reset();
  n = n_;
  w = w_;
  h = h_;
  c = c_;
  return VQN_OK;
}

// Makes sure the slot for the type is filled, then decides whether its values are current. With
// convert false a new buffer beside other current types is left out of valid_types, as an output
// is about to be overwritten; GetDataBuff2Write marks it later.
int VqnTensor::GenerateData(const std::shared_ptr<VqnRTResource>& resource, int32_t type, bool convert) {
  if (!Sized()) return VQN_ERR_INTERNAL;
  if (!KnownType(type)) return VQN_ERR_NOT_SUPPORTED;
  auto& slot = buffers[static_cast<size_t>(type)];
  if (!slot) {
    std::shared_ptr<VqnBuff> buffer;
    VqnBuffFactory factory = BuffFactoryFor(type);
    int ret = factory ? factory(buffer) : VQN_ERR_NOT_SUPPORTED;
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "generate data failed, data type:%d, size:%dx%dx%dx%d", type, n, w, h, c);
      return ret;
    }
    ret = buffer->Initialize(resource, n, w, h, c);
    // shared_from_this needs this tensor to be owned by a shared_ptr. ClearReuseMemory is the
    // matching step that lets go of buffers with from_tensor_cache set.
    if (buffer->from_tensor_cache && resource) resource->tensor_mem_cache.RegistTensor(shared_from_this());
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "initialize data failed, data type:%d, size:%dx%dx%dx%d", type, n, w, h, c);
      return ret;
    }
    // The slot is filled only after Initialize succeeded, so a failed attempt leaves it empty and
    // the next call starts afresh.
    slot = std::move(buffer);
  }
  // With no current type there is nothing to convert from, so this one becomes current as it
  // stands.
  if (valid_types.empty()) {
    valid_types.insert(type);
    return VQN_OK;
  }
  if (valid_types.count(type) || !convert) return VQN_OK;
  auto& converter = VqnDataConverter::SharedInstance();
  // The set is ordered, so the lowest current type that has a converter to the wanted one is the
  // source. Both stay current afterwards, since they hold the same values. Inserting while looping
  // is harmless because the method returns at once.
  for (int32_t valid : valid_types) {
    VqnDataConverter::Pair pair{static_cast<VqnDataType_>(valid), static_cast<VqnDataType_>(type)};
    if (!converter.IsSupportConvertOperator(pair)) continue;
    int ret = converter.GetConvertFunction(pair)(resource, slot, buffers[static_cast<size_t>(valid)]);
    if (ret != VQN_OK) return ret;
    valid_types.insert(type);
    return VQN_OK;
  }
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnTensor::SyncFromCustomBuff(const std::shared_ptr<VqnRTResource>& resource, int32_t type, int32_t custom_type,
                                  const void* src) {
  if (!Sized()) return VQN_ERR_INTERNAL;
  if (!KnownType(type)) return VQN_ERR_NOT_SUPPORTED;
  if (!buffers[static_cast<size_t>(type)]) {
    // No conversion is asked for, because the copy below replaces the contents anyway.
    int ret = GenerateData(resource, type, false);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "generate data failed, ret:%d", ret);
      return ret;
    }
  }
  int ret = buffers[static_cast<size_t>(type)]->SyncFromCustomBuff(static_cast<VqnDataType_>(custom_type), src);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "sync from custom buff failed, ret:%d", ret);
    return ret;
  }
  // The other buffers stay allocated but now hold older values, so they must not be read until
  // GenerateData converts into them again.
  valid_types = {type};
  return VQN_OK;
}

// Tries the current buffers in ascending type order and uses the first that can write the custom
// type. It does not convert between the tensor's own types, so VQN_ERR_NOT_SUPPORTED can be
// returned although a conversion would have helped.
int VqnTensor::SyncToCustomBuff(const std::shared_ptr<VqnRTResource>&, int32_t custom_type, void* dst) {
  if (valid_types.empty()) {
    VQN_LOGE(kTag, "no valid data exist");
    return VQN_ERR_NO_DATA;
  }
  for (size_t type = 0; type < buffers.size(); ++type) {
    auto& buffer = buffers[type];
    if (!valid_types.count(static_cast<int32_t>(type)) || !buffer) continue;
    if (!buffer->IsSupportSyncWithCustomBuff(static_cast<VqnDataType_>(custom_type))) continue;
    return buffer->SyncToCustomBuff(static_cast<VqnDataType_>(custom_type), dst);
  }
  return VQN_ERR_NOT_SUPPORTED;
}

// Looks only at whether a buffer exists, not at whether its values are current; readers go through
// GetDataBuff2Read for that.
int VqnTensor::GetDataBuff(int32_t type, std::shared_ptr<VqnBuff>& out) {
  if (!KnownType(type) || !buffers[static_cast<size_t>(type)]) {
    out.reset();
    return VQN_ERR_NO_DATA;
  }
  out = buffers[static_cast<size_t>(type)];
  return VQN_OK;
}

int VqnTensor::GetDataBuff2Read(int32_t type, std::shared_ptr<VqnBuff>& out) {
  if (!valid_types.count(type)) {
    VQN_LOGE(kTag, "the type:%d is not valid", type);
    return VQN_ERR_INTERNAL;
  }
  return GetDataBuff(type, out);
}

int VqnTensor::GetDataBuff2Write(int32_t type, std::shared_ptr<VqnBuff>& out) {
  if (!KnownType(type) || !buffers[static_cast<size_t>(type)]) {
    out.reset();
    return VQN_ERR_NO_DATA;
  }
  auto& slot = buffers[static_cast<size_t>(type)];
  // A count above 1 means another tensor or a caller holds the same buffer. After ShareFrom the
  // count is 2, so the writer gets a copy and the other tensor keeps its old values.
  if (slot.use_count() > 1) {
    // The copy needs a buffer of the slot's own class to land in; a caller's empty handle gets a new one.
    if (!out || out->data_type != slot->data_type || out == slot) {
      VqnBuffFactory factory = BuffFactoryFor(type);
      if (factory) factory(out);
    }
    int ret = slot->DeepClone(out);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "deep clone failed");
      return ret;
    }
    // The tensor moves over to the copy, while the other holders keep the former buffer.
    slot = out;
  } else {
    out = slot;
  }
  valid_types = {type};
  return VQN_OK;
}

// For callers that filled a buffer by other means. The type is taken on their word: neither its
// range nor the presence of a buffer is checked.
int VqnTensor::MarkValid(int32_t type) {
  valid_types = {type};
  return VQN_OK;
}

int VqnTensor::Invalide() {
  valid_types.clear();
  return VQN_OK;
}

bool VqnTensor::IsDataTypeValid(int32_t type) const { return valid_types.count(type) > 0; }

int VqnTensor::RecycleBuff() {
  for (size_t type = 0; type < buffers.size(); ++type) {
    if (buffers[type] && buffers[type]->recyclable) {
      buffers[type].reset();
      // Validity goes together with the buffer, or GetDataBuff2Read would pass its check and then
      // find an empty slot. The tensor may end up with no current type at all.
      valid_types.erase(static_cast<int32_t>(type));
    }
  }
  return VQN_OK;
}

int VqnTensor::ClearReuseMemory() {
  for (size_t type = 0; type < buffers.size(); ++type) {
    if (buffers[type] && buffers[type]->from_tensor_cache) {
      buffers[type].reset();
      valid_types.erase(static_cast<int32_t>(type));
    }
  }
  return VQN_OK;
}

// Copies handles, not values. The sharing lasts until one side writes through GetDataBuff2Write or
// drops its buffers.
void VqnTensor::ShareFrom(const VqnTensor& src) {
  if (&src != this) {
    valid_types = src.valid_types;
    buffers = src.buffers;
  }
  n = src.n;
  w = src.w;
  h = src.h;
  c = src.c;
}

int VqnTensor::SyncFromTensor(const std::shared_ptr<VqnTensor>& src) {
  if (src.get() == this) return VQN_OK;
  // Runs first, so a buffer that is still in a slot afterwards was made for the same sizes as the
  // source and can take the clone.
  SetDimension(src->n, src->w, src->h, src->c);
  for (int32_t type : src->valid_types) {
    std::shared_ptr<VqnBuff> from;
    int ret = src->GetDataBuff(type, from);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "get data to read failed, ret:%d", ret);
      return ret;
    }
    auto& own = buffers[static_cast<size_t>(type)];
    // An existing buffer receives a copy of the values, so it keeps its own memory. An empty slot
    // just shares the source's buffer, which saves an allocation until one of the two writes.
    if (own) {
      ret = from->DeepClone(own);
      if (ret != VQN_OK) {
        VQN_LOGE(kTag, "deep clone failed, ret:%d", ret);
        return ret;
      }
    } else {
      own = from;
    }
  }
  valid_types = src->valid_types;
  return VQN_OK;
}

// The result is assigned, not added: a caller summing over several tensors must pass a fresh
// struct for each and add up tensorBytes itself. Types without a case below count as 0 bytes and
// still succeed with computed set.
int VqnTensor::CalcRequirement(int32_t type, VqnCalcResourceRequirement& requirement) {
  if (!Sized()) {
    VQN_LOGE(kTag, "the dimension is not valid");
    return VQN_ERR_INTERNAL;
  }
  if (!BufferSizeFits(n, w, h, c)) {
    VQN_LOGE(kTag, "the dimension %dx%dx%dx%d is too large", n, w, h, c);
    return VQN_ERR_INVALID_PARAM;
  }
  using Calc = int (*)(int32_t, int32_t, int32_t, int32_t, VqnBuff::MemRequirementInfo&);
  Calc calc = nullptr;
  switch (type) {
    case VQN_FP32_NCHW:
      calc = VqnBuffFp32::CalcRequirement;
      break;
    case VQN_FP32_NCHW_X16:
      calc = VqnBuffFp32x16::CalcRequirement;
      break;
    case VQN_FP32_NC4HW4:
      calc = VqnBuffFp32Nc4hw4::CalcRequirement;
      break;
    case VQN_FP32_NHWC:
      calc = VqnBuffNhwcFp32::CalcRequirement;
      break;
    case VQN_NHWC4_UINT8:
      calc = VqnBuffNhwc4UInt8::CalcRequirement;
      break;
    case VQN_INT8_NCHW:
      calc = VqnBuffInt8::CalcRequirement;
      break;
    default:
      break;
  }
  uint64_t bytes = 0;
  if (calc) {
    VqnBuff::MemRequirementInfo info;
    int ret = calc(n, c, h, w, info);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "get requirement failed, ret:%d", ret);
      return ret;
    }
    bytes = info.total_bytes;
  }
  requirement.computed = 1;
  requirement.tensorBytes = bytes;
  return VQN_OK;
}

}  // namespace vqn
