#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

// One kept I420 frame, copied into outgoing frames of its own size or, scaled, of another, and painted on. One thread
// at a time.
class CZuzYuvBuffer {
 public:
  void Assign(const void* i420, int width, int height, uint64_t timestamp);
  // Another size only with `allowScaling`; the scaled copy is kept while that size is asked for.
  bool CopyTo(void* i420, int width, int height, bool allowScaling);
  void Clear();
  bool IsEmpty() const { return m_frame.empty(); }
  // Blends the image into the kept frame with its top-left corner at `position`.
  void DrawImage(QPoint position, QImage image);

  QSize GetSize() const { return m_YuvImgSize; }
  uint64_t GetTimestamp() const { return m_timestamp; }

 private:
  std::vector<uint8_t> m_frame;
  QSize m_YuvImgSize{-1, -1};
  uint64_t m_timestamp = 0;
  std::vector<uint8_t> m_scaled;
  QSize m_scaledSize{-1, -1};
};
