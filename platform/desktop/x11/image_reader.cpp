/*
 * Copies a rectangle of a drawable out of the X server as 32-bit pixels. Read prefers a memory
 * segment that the server writes into, which Reserve replaces when a larger area is asked for, and
 * otherwise takes the image over the socket. The returned span points into that segment or into
 * reply_, so the next read may overwrite or free it.
 */
#include "platform/desktop/x11/image_reader.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

namespace platform::desktop {

namespace x11 {
namespace {

constexpr uint32_t kAllPlanes = ~0u;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint8_t kDepthWithAlpha = 32;

// Passing a descriptor over any other socket would break the connection.
bool IsLocal(Connection& x) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // If this call fails, the family stays 0 and the connection counts as not local.
  getsockname(xcb_get_file_descriptor(x.get()), reinterpret_cast<sockaddr*>(&address), &size);
  return address.ss_family == AF_UNIX;
}

std::span<uint32_t> WithAlpha(std::span<uint32_t> pixels, uint8_t depth) {
  if (depth == kDepthWithAlpha) return pixels;
  // At other depths the top byte carries no alpha, so it is filled in: 0x00123456 becomes
  // 0xFF123456.
  for (uint32_t& pixel : pixels) pixel |= kOpaque;
  return pixels;
}

}  // namespace

std::span<uint32_t> ImageReader::Read(xcb_drawable_t drawable, const Rect& area) {
  if (area.empty()) return {};
  const size_t count = static_cast<size_t>(area.width) * area.height;
  // Once sharing has failed, can_share_ stays false and later reads go straight to the socket.
  can_share_ = can_share_ && Reserve(count);
  if (can_share_) {
    const auto image = x_.Ask(xcb_shm_get_image, xcb_shm_get_image_reply, drawable, area.x, area.y, area.width,
                              area.height, kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, /*offset=*/0);
    // The size is in bytes here, while the length of a socket reply below is in 4-byte units and
    // is compared with count itself.
    if (!image || image->size != count * sizeof(uint32_t)) return {};
    return WithAlpha(shared_.first(count), image->depth);
  }
  reply_ = x_.Ask(xcb_get_image, xcb_get_image_reply, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, area.x, area.y, area.width,
                  area.height, kAllPlanes);
  if (!reply_ || reply_->length != count) return {};
  return WithAlpha({reinterpret_cast<uint32_t*>(xcb_get_image_data(reply_.get())), count}, reply_->depth);
}

bool ImageReader::Reserve(size_t count) {
  if (count <= shared_.size()) return true;
  Release();
  if (!x_.HasExtension(xcb_shm_id) || !IsLocal(x_)) return false;
  const size_t bytes = count * sizeof(uint32_t);
  const int file = memfd_create("screen", MFD_CLOEXEC);
  if (file < 0) return false;
  void* memory =
      ftruncate(file, bytes) == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0) : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(file);
    return false;
  }
  // Set before the attach, so that Release unmaps the memory even if the server refuses the
  // segment.
  shared_ = {static_cast<uint32_t*>(memory), count};
  segment_ = xcb_generate_id(x_.get());
  return x_.Do(xcb_shm_attach_fd_checked, segment_, file, /*read_only=*/false);  // XCB closes the file.
}

void ImageReader::Release() {
  if (shared_.empty()) return;
  x_.Do(xcb_shm_detach_checked, segment_);
  munmap(shared_.data(), shared_.size_bytes());
  shared_ = {};
}

}  // namespace x11

}  // namespace platform::desktop
