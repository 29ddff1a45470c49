#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace Zuz {

enum ZuzVideoSrcType : int {
  VideoSrc_None = 0,
  VideoSrc_Camera = 1,
  VideoSrc_Screen = 2,
  VideoSrc_MediaFile = 3,
};

}  // namespace Zuz

// Where the video room puts the pictures of one user's stream. It is held weakly.
class IVideoRenderCallback : public QObject {
 public:
  enum PixelFormat : int { Format_I420 = 0, Format_RGB24 = 8, Format_RGB32 = 9 };

  struct RenderData {
    QString uid;  // May be empty: the renderer knows its user.
    unsigned width = 0;
    int height = 0;
    uint8_t* data = nullptr;
    unsigned dataLen = 0;
    int format = Format_I420;
    Zuz::ZuzVideoSrcType srcType = Zuz::VideoSrc_None;
    int rotation = 0;  // Quarter turns, clockwise.
    uint64_t timestamp = 0;
    uint8_t reserved = 0;
  };

  using QObject::QObject;

  // On the thread that made the frame, which is valid only during the call. Null clears the picture.
  // Unbind a renderer before deleting it: that waits for a running call.
  virtual void DoRender(RenderData* frame) = 0;
  virtual uint64_t GetUserID() = 0;
};
