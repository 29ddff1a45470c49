#pragma once

#include <memory>

#include "platform/codec/pixel_buffer.h"
#include "platform/desktop/types.h"

namespace mistra::video {

using platform::codec::ColorMatrix;
using platform::codec::PixelBuffer;
using platform::codec::PixelBufferRef;

// A still picture: BGRA with premultiplied alpha, top row first.
using Image = const PixelBuffer;
using ImageRef = std::shared_ptr<Image>;

// A window of the application that video is shown in.
struct View {
  platform::desktop::WindowId window = platform::desktop::kNoWindow;
};

// Carries one reference to a platform object, or none, through portable code.
template <class T>
struct ObjcWrapper {
  std::shared_ptr<T> object;
};

using ImageHandle = std::shared_ptr<ObjcWrapper<Image>>;
using ViewHandle = std::shared_ptr<ObjcWrapper<View>>;

inline ImageHandle WrapImage(ImageRef image) {
  return std::make_shared<ObjcWrapper<Image>>(ObjcWrapper<Image>{std::move(image)});
}

inline ViewHandle WrapView(platform::desktop::WindowId window) {
  return std::make_shared<ObjcWrapper<View>>(ObjcWrapper<View>{std::make_shared<View>(View{window})});
}

inline platform::desktop::WindowId WindowOf(const ViewHandle& view) {
  return view && view->object ? view->object->window : platform::desktop::kNoWindow;
}

}  // namespace mistra::video
