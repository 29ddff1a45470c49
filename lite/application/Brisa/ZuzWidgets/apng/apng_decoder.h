#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "platform/base/bytes.h"

// Plays an animated PNG. Each frame is rewrapped as a still PNG for the toolkit to decode, and laid on the canvas.
class ApngDecoder {
 public:
  // Nothing for what is no PNG or is too large. A still picture is one frame.
  static std::optional<ApngDecoder> Parse(platform::ByteView file);

  int frameCount() const { return static_cast<int>(m_frames.size()); }
  // 0 is for ever.
  unsigned plays() const { return m_plays; }
  // Of the frame last returned; -1 before the first.
  int currentFrame() const { return m_current; }
  int currentDelayMs() const { return m_current < 0 ? 0 : m_frames[m_current].delayMs; }

  // Null after the last frame, and for a damaged one.
  QImage NextFrame();

 private:
  enum Disposal : uint8_t { kKeep = 0, kClear = 1, kRestore = 2 };

  struct Frame {
    QRect area;
    int delayMs = 0;
    Disposal disposal = kKeep;
    bool blends = false;
    platform::Bytes data = {};
  };

  bool TakeChunk(std::string_view type, platform::ByteView body);
  bool TakeHeader(platform::ByteView body);
  bool TakeFrameControl(platform::ByteView body);
  QImage Decode(const Frame& frame) const;

  QSize m_size;
  platform::Bytes m_pixelFormat;  // The header after its width and height.
  platform::Bytes m_colorChunks;
  platform::Bytes m_stillData;  // Of a default picture that is no frame of the animation.
  std::vector<Frame> m_frames;
  unsigned m_plays = 1;
  int m_current = -1;
  QImage m_canvas;
};
