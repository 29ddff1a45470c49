#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An edge-preserving recursive blur of an 8-bit plane, in place: along every row and then every column a value is
// carried from pixel to pixel and pulled toward each new pixel by a weight that shrinks as the two differ, once from
// each end, and the two results are averaged. Flat areas are smoothed, edges survive. Ten levels select the weight
// curve. The work buffers are sized by the image, so any size of at least 1 × 1 is accepted.
namespace vqn {

class VqnRTResource;

// Share of the carried value that survives, in 256ths, by level and absolute difference.
extern const uint8_t (&g_mu_u8)[10][256];

class VqnBlurProcessing {
 public:
  static constexpr int kLevels = 10;

  virtual ~VqnBlurProcessing() = default;

  // Sizes the buffers for the image and limits the level to 0–9; 2 for a size below 1 × 1.
  int Initialize(int width, int height, int level);
  // The row pass, then the column pass. 0, or 2 before a successful Initialize.
  int BlurFilter(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image);

  virtual void VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image);
  virtual void VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image);

  int width() const { return width_; }
  int height() const { return height_; }
  int level() const { return level_; }

 protected:
  int width_ = 0;
  int height_ = 0;
  int level_ = 0;
  // The column pass's backward values: width × height bytes.
  std::vector<uint8_t> column_buffer_;
  // The row pass's backward values, one list of width bytes per row.
  std::vector<std::vector<uint8_t>> row_buffers_;
};

// The same results, with passes that run several rows or columns side by side.
class VqnBlurProcessingVECT : public VqnBlurProcessing {
 public:
  void VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image) override;
  void VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image) override;
};

namespace impl {

// Rows 2k … 2k + N − 1 from k = first on run side by side; the rows that do not fill a group of N run alone.
template <int N>
void VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image, int width, int height,
                      std::vector<std::vector<uint8_t>>& row_buffers, int first, int level);
// Strips of 32 columns side by side, then the remaining columns one at a time.
void VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image, uint8_t* column_buffer, int width,
                      int height, int level);

}  // namespace impl
}  // namespace vqn
