/*
 * Copies a tensor into a larger one with a constant, replicated or carried-over border, or into a
 * smaller one with its edges cut off. The entry points reject negative borders and fix the element
 * type; WithBuffers then shapes the destination, opens both buffers and passes them as row views
 * to a copying lambda. Source and destination strides can differ, so data moves row by row. Only
 * the cache form keeps state between calls, in the caller's vector, so the calls of one stream
 * must come in order.
 */
#include "compute/vqn/kernels/borders.h"

#include <algorithm>
#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"

namespace vqn {
namespace {

// A planar buffer as rows: element (i, ch, y, x) at i·image + ch·plane + y·row + x, in elements of T.
template <typename T>
struct Planes {
  T* data;
  // Strides count elements, not bytes, and row can exceed w because rows are padded.
  int64_t image, plane, row;
  int n, c, h, w;
  // With c = 2, h = 3 and row = 32, plane is 96 and image 192, so at(1, 1, 2) is data + 192 + 96 +
  // 64 = data + 352.
  T* at(int i, int ch, int y) const { return data + i * image + ch * plane + y * row; }
};

// One-byte elements get their strides computed here, while other types take them from the buffer's
// own fields.
template <typename T>
Planes<T> Of(VqnBuff& buffer) {
  if constexpr (sizeof(T) == 1) {
    // Rounds the row up to a multiple of 32: a width of 33 gives 64, and 32 stays 32. This must
    // match the layout of the int8 buffer, or each row after the first is misplaced.
    int64_t row = (buffer.w + 31) / 32 * 32;
    return {static_cast<T*>(buffer.data()),
            buffer.c * buffer.h * row,
            buffer.h * row,
            row,
            buffer.n,
            buffer.c,
            buffer.h,
            buffer.w};
  } else {
    // The downcast is unchecked, so the type passed to WithBuffers must yield a VqnBuffFp32
    // whenever T is float.
    auto& b = static_cast<VqnBuffFp32&>(buffer);
    return {reinterpret_cast<T*>(b.data_ptr), b.batch_stride, b.plane_stride, b.row_stride, b.n, b.c, b.h, b.w};
  }
}

struct Tags {
  const char* tag;
};

// Shapes and allocates the destination; then, unless preparing, hands both buffers to `fill`.
template <typename T, typename Fill>
int WithBuffers(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src, const VqnTensorPtr& dst,
                int add_w, int add_h, int32_t type, const char* tag, Fill fill) {
  // Cutting passes negative amounts. Taking 3 + 3 columns from a width of 5 gives -1 and is
  // refused, while taking exactly 5 leaves an empty tensor and is accepted.
  int w = src->w + add_w, h = src->h + add_h;
  if (w < 0 || h < 0) {
    VQN_LOGE(tag, "a border of %d by %d does not fit %d by %d", -add_w, -add_h, src->w, src->h);
    return VQN_ERR_INVALID_PARAM;
  }
  dst->SetDimension(src->n, w, h, src->c);
  int ret = dst->GenerateData(resource, type, false);
  // Preparing stops before the source buffer is requested, so only the source's shape has to be
  // valid by then.
  if (ret != VQN_OK || prepare_only) return ret;
  std::shared_ptr<VqnBuff> from, to;
  ret = src->GetDataBuff2Read(type, from);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "get data buff to read failed");
    return ret;
  }
  ret = dst->GetDataBuff2Write(type, to);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  fill(Of<T>(*from), Of<T>(*to));
  return VQN_OK;
}

// Writes p.w elements of each row and leaves the padding behind them as it was.
template <typename T>
void FillAll(const Planes<T>& p, T value) {
  for (int i = 0; i < p.n; ++i)
    for (int ch = 0; ch < p.c; ++ch)
      for (int y = 0; y < p.h; ++y) std::fill(p.at(i, ch, y), p.at(i, ch, y) + p.w, value);
}

template <typename T>
int ConstBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src, const VqnTensorPtr& dst,
                int top, int left, int bottom, int right, T value, int32_t type, const char* tag) {
  return WithBuffers<T>(resource, prepare_only, src, dst, left + right, top + bottom, type, tag,
                        [&](const Planes<T>& from, const Planes<T>& to) {
                          // Filling everything first means that the copy below only has to place
                          // the source. With left = 1 and right = 2, a row a b c becomes v a b c v
                          // v.
                          FillAll(to, value);
                          for (int i = 0; i < from.n; ++i)
                            for (int ch = 0; ch < from.c; ++ch)
                              for (int y = 0; y < from.h; ++y)
                                std::memcpy(to.at(i, ch, top + y) + left, from.at(i, ch, y), sizeof(T) * from.w);
                        });
}

template <typename T>
int ReplicateBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src, const VqnTensorPtr& dst,
                    int top, int left, int bottom, int right, int32_t type, const char* tag) {
  return WithBuffers<T>(resource, prepare_only, src, dst, left + right, top + bottom, type, tag,
                        [&](const Planes<T>& from, const Planes<T>& to) {
                          // An empty source has no edge to repeat: row[0] would not exist, and the
                          // clamp would get an upper bound of -1.
                          if (from.h == 0 || from.w == 0) return;
                          for (int i = 0; i < to.n; ++i)
                            for (int ch = 0; ch < to.c; ++ch)
                              for (int y = 0; y < to.h; ++y) {
                                // Rows above and below the source map to its first and last row.
                                // With top = 2 and three source rows, y = 0 to 5 reads rows 0, 0,
                                // 0, 1, 2, 2.
                                const T* row = from.at(i, ch, std::clamp(y - top, 0, from.h - 1));
                                T* out = to.at(i, ch, y);
                                std::fill(out, out + left, row[0]);
                                std::memcpy(out + left, row, sizeof(T) * from.w);
                                // The right border starts after left + from.w elements and repeats
                                // the last source column, not the padding behind it.
                                std::fill(out + left + from.w, out + left + from.w + right, row[from.w - 1]);
                              }
                        });
}

template <typename T>
int CutBorder(const VqnResource& resource, const VqnTensorPtr& src, const VqnTensorPtr& dst, int top, int left,
              int bottom, int right, int32_t type, const char* tag) {
  // The negated sums shrink the destination; right and bottom act only through that size, while
  // top and left also shift where reading starts. With w = 10, left = 2 and right = 3, columns 2
  // to 6 are kept.
  return WithBuffers<T>(resource, false, src, dst, -(left + right), -(top + bottom), type, tag,
                        [&](const Planes<T>& from, const Planes<T>& to) {
                          for (int i = 0; i < to.n; ++i)
                            for (int ch = 0; ch < to.c; ++ch)
                              for (int y = 0; y < to.h; ++y)
                                std::memcpy(to.at(i, ch, y), from.at(i, ch, y + top) + left, sizeof(T) * to.w);
                        });
}

constexpr const char* kTag = "vqn.VqnPadding";
constexpr const char* kTagInt8 = "vqn.VqnPaddingINT8";

// Each side is tested alone, since a negative one could hide in a sum: left = -1 with right = 1
// adds up to 0, yet would write before the row.
bool Negative(int top, int left, int bottom, int right) { return top < 0 || left < 0 || bottom < 0 || right < 0; }

}  // namespace

// The unnamed thread count is ignored; the work runs on the calling thread.
int CreateTensorWithConstValueBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                     const VqnTensorPtr& dst, int top, int left, int bottom, int right, float value,
                                     int, int32_t type) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return ConstBorder<float>(resource, prepare_only, src, dst, top, left, bottom, right, value, type, kTag);
}

int CreateTensorWithReplicateBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                    const VqnTensorPtr& dst, int top, int left, int bottom, int right, int32_t type) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return ReplicateBorder<float>(resource, prepare_only, src, dst, top, left, bottom, right, type, kTag);
}

int CreateTensorByCuttingBorder(const VqnResource& resource, const VqnTensorPtr& src, const VqnTensorPtr& dst, int top,
                                int left, int bottom, int right, int32_t type) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return CutBorder<float>(resource, src, dst, top, left, bottom, right, type, kTag);
}

// The type is fixed to VQN_INT8_NCHW so that it agrees with the one-byte layout that Of computes.
int CreateTensorWithConstValueBorderINT8(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                         const VqnTensorPtr& dst, int top, int left, int bottom, int right,
                                         int8_t value, int) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return ConstBorder<int8_t>(resource, prepare_only, src, dst, top, left, bottom, right, value, VQN_INT8_NCHW,
                             kTagInt8);
}

int CreateTensorWithReplicateBorderINT8(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                        const VqnTensorPtr& dst, int top, int left, int bottom, int right) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return ReplicateBorder<int8_t>(resource, prepare_only, src, dst, top, left, bottom, right, VQN_INT8_NCHW, kTagInt8);
}

int CreateTensorByCuttingBorderINT8(const VqnResource& resource, const VqnTensorPtr& src, const VqnTensorPtr& dst,
                                    int top, int left, int bottom, int right) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return CutBorder<int8_t>(resource, src, dst, top, left, bottom, right, VQN_INT8_NCHW, kTagInt8);
}

// The caller must pass the same vector on each call of a stream. A preparing call does not touch
// it, because the lambda is not run.
int CreateTensorWithCacheValueBorder(const VqnResource& resource, bool prepare_only, const VqnTensorPtr& src,
                                     const VqnTensorPtr& dst, int top, int left, int bottom, int right,
                                     std::vector<float>& cache, int, int32_t type) {
  if (Negative(top, left, bottom, right)) return VQN_ERR_INVALID_PARAM;
  return WithBuffers<float>(resource, prepare_only, src, dst, left + right, top + bottom, type, kTag,
                            [&](const Planes<float>& from, const Planes<float>& to) {
                              // Whatever neither the history nor the source covers, such as the
                              // bottom and right borders, stays 0.
                              FillAll(to, 0.0f);
                              // The top history holds one float per border row, image and channel,
                              // taken from column 0. When top is set, the left history is not
                              // used.
                              if (top > 0) {
                                size_t needed = static_cast<size_t>(from.n) * top * from.c;
                                // A wrong size means a first call or a changed shape, so the
                                // history restarts from zeros.
                                if (cache.size() != needed) cache.assign(needed, 0.0f);
                                for (int i = 0; i < from.n; ++i)
                                  for (int ch = 0; ch < from.c; ++ch) {
                                    // Each channel owns top consecutive values: with c = 2 and top
                                    // = 3, channel 1 of image 0 starts at 3.
                                    size_t base = (static_cast<size_t>(i) * from.c + ch) * top;
                                    for (int r = 0; r < top; ++r) to.at(i, ch, r)[0] = cache[base + r];
                                    for (int y = 0; y < from.h; ++y)
                                      std::memcpy(to.at(i, ch, top + y), from.at(i, ch, y), sizeof(float) * from.w);
                                    // Saved from the destination, not the source, so that short
                                    // inputs keep older history. With top = 2, bottom = 0 and one
                                    // source row, to.h is 3 and rows 1 and 2 are saved: the newer
                                    // cached value, then the new one. The old values must already
                                    // have been read above.
                                    for (int r = 0; r < top; ++r) cache[base + r] = to.at(i, ch, to.h - top + r)[0];
                                  }
                                return;
                              }
                              // With neither border there is nothing to carry over, so the cache
                              // is left alone.
                              if (left <= 0) {
                                for (int i = 0; i < from.n; ++i)
                                  for (int ch = 0; ch < from.c; ++ch)
                                    for (int y = 0; y < from.h; ++y)
                                      std::memcpy(to.at(i, ch, y), from.at(i, ch, y), sizeof(float) * from.w);
                                return;
                              }
                              // The left history keeps left values for each destination row. The
                              // count uses to.h, which includes any bottom border, and the base
                              // below must use the same height.
                              size_t needed = static_cast<size_t>(from.n) * left * from.c * to.h;
                              if (cache.size() != needed) cache.assign(needed, 0.0f);
                              for (int i = 0; i < from.n; ++i)
                                for (int ch = 0; ch < from.c; ++ch)
                                  for (int y = 0; y < from.h; ++y) {
                                    size_t base = ((static_cast<size_t>(i) * from.c + ch) * to.h + y) * left;
                                    float* out = to.at(i, ch, y);
                                    std::memcpy(out, cache.data() + base, sizeof(float) * left);
                                    std::memcpy(out + left, from.at(i, ch, y), sizeof(float) * from.w);
                                    // The row's last left values become the next call's border.
                                    // With left = 2, right = 0 and one new value n, the row p q n
                                    // saves q n.
                                    std::memcpy(cache.data() + base, out + to.w - left, sizeof(float) * left);
                                  }
                            });
}

}  // namespace vqn
