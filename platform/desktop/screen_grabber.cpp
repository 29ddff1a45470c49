#include "platform/desktop/screen_grabber.h"

#include <xcb/composite.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <set>

#include "platform/desktop/window.h"
#include "platform/desktop/x11/image_reader.h"

namespace platform::desktop {
namespace {

using x11::Connection;
using Picture = ScreenGrabber::Picture;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kLargestIconSide = 4096;

uint32_t Scaled(uint32_t pixel, uint32_t factor) {
  uint32_t result = 0;
  for (int shift : {0, 8, 16, 24}) result |= ((pixel >> shift & 0xFF) * factor + 127) / 255 << shift;
  return result;
}

// Lays the part of `top` that is within `clip` over the canvas.
void Blend(const Picture& canvas, const Picture& top, const Rect& clip) {
  const Rect part = Intersection(Intersection(canvas.area, top.area), clip);
  const auto row_of = [&](const Picture& picture, int y) {
    return picture.pixels.subspan(size_t(y - picture.area.y) * picture.area.width + part.x - picture.area.x,
                                  part.width);
  };
  const auto over = [](uint32_t above, uint32_t below) {
    return above >= kBlack ? above : (above + Scaled(below, 255 - (above >> 24))) | kBlack;
  };
  for (int y = part.y; y < part.y + part.height; ++y) {
    const auto row = row_of(canvas, y);
    std::ranges::transform(row_of(top, y), row, row.begin(), over);
  }
}

// The Composite extension keeps the whole picture of a redirected window, until this connection closes.
class X11Grabber final : public ScreenGrabber {
 public:
  explicit X11Grabber(std::unique_ptr<Connection> connection) : x_(std::move(connection)), reader_(*x_) {
    has_composite_ = x_->HasExtension(xcb_composite_id) &&
                     x_->Ask(xcb_composite_query_version, xcb_composite_query_version_reply, 0, 4);
    has_fixes_ =
        x_->HasExtension(xcb_xfixes_id) && x_->Ask(xcb_xfixes_query_version, xcb_xfixes_query_version_reply, 4, 0);
  }

  std::optional<Picture> GrabScreen(const Rect& area) override {
    const auto pixels = reader_.Read(x_->root(), area);
    if (pixels.empty()) return std::nullopt;
    return Picture{area, pixels};
  }

  std::optional<Picture> GrabWindow(WindowId window) override {
    const auto bounds = WindowBounds(window);
    if (!bounds || !IsWindowViewable(window)) return std::nullopt;
    const auto content = ReadWindow(window, *bounds, *bounds);
    if (!content) return std::nullopt;
    for (uint32_t& pixel : content->pixels) pixel |= kBlack;
    return content;
  }

  std::optional<Picture> GrabWindows(const Rect& area, Selection selection,
                                     std::span<const WindowId> windows) override {
    if (area.empty()) return std::nullopt;
    canvas_.assign(static_cast<size_t>(area.width) * area.height, kBlack);
    const Picture canvas{area, canvas_};
    if (selection == Selection::kAllBut) DrawWallpaper(canvas);

    std::set<WindowId> named;
    for (const WindowId window : windows) named.insert(x_->OutermostAncestor(window));
    for (const WindowId frame : ChildWindows(x_->root())) {
      if (named.contains(frame) == (selection == Selection::kOnly)) DrawWindow(canvas, frame);
    }
    return canvas;
  }

  void DrawPointer(const Picture& picture, bool only_whole) override {
    const auto cursor = has_fixes_ ? x_->Ask(xcb_xfixes_get_cursor_image, xcb_xfixes_get_cursor_image_reply) : nullptr;
    if (!cursor) return;
    const Rect area{cursor->x - cursor->xhot, cursor->y - cursor->yhot, cursor->width, cursor->height};
    if (only_whole && Intersection(area, picture.area) != area) return;
    const size_t count = xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get());
    Blend(picture, {area, {xcb_xfixes_get_cursor_image_cursor_image(cursor.get()), count}}, area);
  }

 private:
  // Both rectangles are on the screen; the part lies within the bounds.
  std::optional<Picture> ReadWindow(WindowId window, const Rect& bounds, const Rect& part) {
    const auto geometry = x_->Ask(xcb_get_geometry, xcb_get_geometry_reply, window);
    if (!geometry) return std::nullopt;
    const Rect inside{part.x - bounds.x, part.y - bounds.y, part.width, part.height};
    std::span<uint32_t> pixels;
    if (const xcb_pixmap_t pixmap = has_composite_ ? NamePixmap(window) : XCB_NONE) {
      const int border = geometry->border_width;
      pixels = reader_.Read(pixmap, {inside.x + border, inside.y + border, inside.width, inside.height});
      x_->Do(xcb_free_pixmap_checked, pixmap);
    } else {
      pixels = reader_.Read(window, inside);
    }
    if (pixels.empty()) return std::nullopt;
    return Picture{part, pixels};
  }

  xcb_pixmap_t NamePixmap(WindowId window) {
    const auto name = [&] { return x_->Do(xcb_composite_name_window_pixmap_checked, window, pixmap_); };
    const auto redirect = [&] {
      return x_->Do(xcb_composite_redirect_window_checked, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    };
    return name() || (redirect() && name()) ? pixmap_ : XCB_NONE;
  }

  void DrawWallpaper(const Picture& canvas) {
    const std::vector<uint32_t> wallpaper = x_->Words(x_->root(), "_XROOTPMAP_ID");
    if (wallpaper.empty()) return;
    std::ranges::copy(reader_.Read(wallpaper.front(), canvas.area), canvas.pixels.begin());
  }

  void DrawWindow(const Picture& canvas, WindowId window) {
    const auto state = x_->Ask(xcb_get_window_attributes, xcb_get_window_attributes_reply, window);
    if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE || state->_class == XCB_WINDOW_CLASS_INPUT_ONLY) return;
    const auto bounds = WindowBounds(window);
    if (!bounds || HoldsMinimizedWindow(window)) return;
    const Rect part = Intersection(*bounds, canvas.area);
    const auto content = part.empty() ? std::nullopt : ReadWindow(window, *bounds, part);
    if (!content) return;
    for (const Rect& piece : ShapeOf(window, *bounds)) Blend(canvas, *content, piece);
  }

  // Compositing window managers leave a minimised window mapped.
  static bool HoldsMinimizedWindow(WindowId frame) {
    return IsWindowMinimized(frame) || std::ranges::any_of(ChildWindows(frame), IsWindowMinimized);
  }

  std::vector<Rect> ShapeOf(WindowId window, const Rect& bounds) {
    if (!x_->HasExtension(xcb_shape_id)) return {bounds};
    const auto shape = x_->Ask(xcb_shape_get_rectangles, xcb_shape_get_rectangles_reply, window, XCB_SHAPE_SK_BOUNDING);
    if (!shape) return {};
    std::vector<Rect> pieces;
    for (const auto& piece : std::span(xcb_shape_get_rectangles_rectangles(shape.get()), shape->rectangles_len))
      pieces.push_back({bounds.x + piece.x, bounds.y + piece.y, piece.width, piece.height});
    return pieces;
  }

  const std::unique_ptr<Connection> x_;
  const xcb_pixmap_t pixmap_ = xcb_generate_id(x_->get());
  x11::ImageReader reader_;
  bool has_composite_ = false;
  bool has_fixes_ = false;
  std::vector<uint32_t> canvas_;
};

}  // namespace

// The property holds any number of icons: each its width, its height and its pixels with straight alpha.
std::optional<Bitmap> WindowIcon(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return std::nullopt;
  const std::vector<uint32_t> words = x->Words(window, "_NET_WM_ICON");
  Bitmap largest;
  for (std::span rest = words; rest.size() > 2;) {
    const size_t count = size_t{rest[0]} * rest[1];
    if (rest[0] > kLargestIconSide || rest[1] > kLargestIconSide || count > rest.size() - 2) break;
    const auto pixels = rest.subspan(2, count);
    if (count > largest.pixels.size()) largest = {{int(rest[0]), int(rest[1])}, {pixels.begin(), pixels.end()}};
    rest = rest.subspan(2 + count);
  }
  if (largest.pixels.empty()) return std::nullopt;
  for (uint32_t& pixel : largest.pixels) pixel = Scaled(pixel | kBlack, pixel >> 24);
  return largest;
}

std::unique_ptr<ScreenGrabber> ScreenGrabber::Create() {
  constexpr int kTrueColorDepth = 24;
  auto x = Connection::Open();
  if (!x || x->screen().root_depth < kTrueColorDepth) return nullptr;
  return std::make_unique<X11Grabber>(std::move(x));
}

std::optional<Point> PointerPosition() {
  const std::shared_ptr<Connection> connection = Connection::Shared();
  if (!connection) return std::nullopt;
  const auto pointer = connection->Ask(xcb_query_pointer, xcb_query_pointer_reply, connection->root());
  if (!pointer) return std::nullopt;
  return Point{pointer->root_x, pointer->root_y};
}

bool IsLeftButtonDown() {
  const std::shared_ptr<Connection> connection = Connection::Shared();
  if (!connection) return false;
  const auto pointer = connection->Ask(xcb_query_pointer, xcb_query_pointer_reply, connection->root());
  return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

}  // namespace platform::desktop
