/*
 * Writes tensor contents and a net's calculation order to the log, to text files or to raw binary
 * files. The tensor dumps first fetch a buffer that is already current, float or int8, and do
 * nothing more when there is none; only the overload that takes a resource converts first.
 * Elements are reached through the buffer's strides, so row padding never lands in a dump. The
 * SaveTensor functions share the text writer but read dense caller memory instead.
 */
#include "compute/vqn/data/tensor_dump.h"

#include <cstdio>
#include <fstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.Utils";

// Returns a borrowed pointer: the local handle is gone on return and the tensor's own slot keeps
// the buffer alive. It must not be used after the tensor changes size or recycles its buffers.
// Null means the float NCHW values are not current.
VqnBuffFp32* Fp32Of(VqnTensor& tensor) {
  std::shared_ptr<VqnBuff> buffer;
  if (tensor.GetDataBuff2Read(VQN_FP32_NCHW, buffer) != VQN_OK) return nullptr;
  return static_cast<VqnBuffFp32*>(buffer.get());
}

// One text layout for every dump: a header, then "channel [k]:" and "row [y]:" lines with the values.
template <typename Value, typename At>
void WriteText(const std::string& path, const std::string& header, int32_t n, int32_t c, int32_t h, int32_t w,
               const char* format, At at) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    VQN_LOGE(kTag, "cannot open the file [%s]", path.c_str());
    return;
  }
  std::fputs(header.c_str(), file);
  // Batches get no heading of their own, so with n = 2 and c = 3 the channel numbers run 0, 1, 2
  // and then 0, 1, 2 again.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < c; ++k) {
      std::fprintf(file, "channel [%d]:\n", k);
      for (int32_t y = 0; y < h; ++y) {
        std::fprintf(file, "row [%d]:\n", y);
        // Value has to match the format, because printf arguments are not converted to fit it:
        // float is promoted to the double that "%.6f" reads, and bytes are cast to int for "%d".
        for (int32_t x = 0; x < w; ++x) std::fprintf(file, format, static_cast<Value>(at(i, k, y, x)));
        std::fputc('\n', file);
      }
      std::fputc('\n', file);
    }
  std::fclose(file);
}

// The 96 bytes suffice for any four values: 18 fixed characters and at most 11 for each number
// make 62, plus the terminator.
std::string Header4(int32_t a, int32_t b, int32_t c, int32_t d) {
  char text[96];
  std::snprintf(text, sizeof text, "tensor size [%d,%d,%d,%d]\n", a, b, c, d);
  return text;
}

}  // namespace

// The graph is nested three deep, groups of sequences of layers, and is logged in stored order.
void DumpTraceOrder(const VqnCalcGraph& graph) {
  for (size_t g = 0; g < graph.size(); ++g) {
    VQN_LOGI(kTag, "grp_idx:%d", static_cast<int>(g));
    for (size_t s = 0; s < graph[g].size(); ++s) {
      VQN_LOGI(kTag, "  seq_idx:%d", static_cast<int>(s));
      for (const auto& layer : graph[g][s]) VQN_LOGI(kTag, "    layer:%s", layer->layer_name.c_str());
    }
  }
}

void DumpTensor(VqnTensor* tensor) {
  VqnBuffFp32* b = tensor ? Fp32Of(*tensor) : nullptr;
  if (!b) return;
  VQN_LOGI(kTag, "the tensor size:nxcxwxh:%dx%dx%dx%d", b->n, b->c, b->w, b->h);
  for (int32_t i = 0; i < b->n; ++i)
    for (int32_t k = 0; k < b->c; ++k) {
      VQN_LOGI(kTag, "channel:%d", k);
      for (int32_t y = 0; y < b->h; ++y)
        for (int32_t x = 0; x < b->w; ++x)
          VQN_LOGE(kTag, "(%d, %d):%.4f", y, x,
                   b->data_ptr[i * b->batch_stride + k * b->plane_stride + y * b->row_stride + x]);
    }
}

void DumpTensor2File(const std::shared_ptr<VqnTensor>& tensor, const std::string& path) {
  VqnBuffFp32* b = tensor ? Fp32Of(*tensor) : nullptr;
  if (!b) return;
  // The header gives height before width, whereas SaveTensor prints width first. A blob with c =
  // 3, w = 4, h = 5 reads [1,3,5,4] here and [1,3,4,5] there.
  WriteText<float>(path, Header4(b->n, b->c, b->h, b->w), b->n, b->c, b->h, b->w, "%.6f ",
                   [b](int32_t i, int32_t k, int32_t y, int32_t x) {
                     return b->data_ptr[i * b->batch_stride + k * b->plane_stride + y * b->row_stride + x];
                   });
}

void DumpTensor2File(const std::shared_ptr<VqnRTResource>& resource, const std::shared_ptr<VqnTensor>& tensor,
                     const std::string& path) {
  if (!tensor) return;
  // Dumping can change the tensor's state: the conversion adds a float NCHW buffer and marks it
  // current beside the type it came from.
  if (!tensor->IsDataTypeValid(VQN_FP32_NCHW) && tensor->GenerateData(resource, VQN_FP32_NCHW, true) != VQN_OK) {
    VQN_LOGE(kTag, "GenerateData failed");
    return;
  }
  DumpTensor2File(tensor, path);
}

// The data must be n * c * h * w values without padding. With c = 3, h = 4, w = 5, channel 2, row
// 1, column 3 is element (2 * 4 + 1) * 5 + 3 = 48. The cast of the batch index makes the whole sum
// 64-bit.
void SaveTensor(const std::string& path, const float* data, int32_t n, int32_t c, int32_t w, int32_t h) {
  WriteText<float>(path, Header4(n, c, w, h), n, c, h, w, "%.6f ", [=](int32_t i, int32_t k, int32_t y, int32_t x) {
    return data[((static_cast<int64_t>(i) * c + k) * h + y) * w + x];
  });
}

void SaveTensor(const std::string& path, const unsigned char* data, int32_t n, int32_t c, int32_t w, int32_t h) {
  char header[96];
  // This header leaves out the batch count, although all n batches are written below it.
  std::snprintf(header, sizeof header, "tensor size [%d,%d,%d]\n", c, w, h);
  WriteText<int>(path, header, n, c, h, w, "%d ", [=](int32_t i, int32_t k, int32_t y, int32_t x) {
    return data[((static_cast<int64_t>(i) * c + k) * h + y) * w + x];
  });
}

void DumpFp32Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, const std::string& path) {
  VqnBuffFp32* b = tensor ? Fp32Of(*tensor) : nullptr;
  // The file is opened before the tensor is checked, so a tensor without current float values
  // leaves an empty file behind.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!b || !out) return;
  for (int32_t i = 0; i < b->n; ++i)
    for (int32_t k = 0; k < b->c; ++k)
      for (int32_t y = 0; y < b->h; ++y)
        out.write(
            reinterpret_cast<const char*>(b->data_ptr + i * b->batch_stride + k * b->plane_stride + y * b->row_stride),
            static_cast<std::streamsize>(sizeof(float) * b->w));
}

namespace {

// Hands each row of the int8 buffer to write in n, c, h order, together with its real width, so
// that callers never see the padding. Nothing is called when the tensor is null or its int8 values
// are not current.
template <typename Write>
void EachInt8Row(const std::shared_ptr<VqnTensor>& tensor, Write write) {
  std::shared_ptr<VqnBuff> buffer;
  if (!tensor || tensor->GetDataBuff2Read(VQN_INT8_NCHW, buffer) != VQN_OK) return;
  const auto* data = static_cast<const int8_t*>(buffer->data());
  // Rows are laid out in steps of 32 bytes, the width rounded up: 20 gives 32, 32 stays 32 and 33
  // gives 64.
  int64_t row = (buffer->w + 31) / 32 * 32;
  for (int32_t i = 0; i < buffer->n; ++i)
    for (int32_t k = 0; k < buffer->c; ++k)
      for (int32_t y = 0; y < buffer->h; ++y)
        write(data + ((static_cast<int64_t>(i) * buffer->c + k) * buffer->h + y) * row, buffer->w);
}

}  // namespace

void DumpInt8Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return;
  EachInt8Row(tensor, [&](const int8_t* row, int32_t w) { out.write(reinterpret_cast<const char*>(row), w); });
}

// Dividing by scale turns stored integers back into floats: with a scale of 2 the value 5 is
// written as 2.5. The scale must therefore not be 0. As in the plain int8 dump, the file is
// created even if there is nothing to write.
void DumpDeQuantFp32Tensor2Bin(const std::shared_ptr<VqnTensor>& tensor, float scale, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return;
  EachInt8Row(tensor, [&](const int8_t* row, int32_t w) {
    for (int32_t x = 0; x < w; ++x) {
      float value = row[x] / scale;
      out.write(reinterpret_cast<const char*>(&value), sizeof value);
    }
  });
}

}  // namespace vqn
