/*
 * Blends a picture with an alpha channel into I420 video frames, in place, near the top left or
 * top right corner. A delayed task on a worker thread decodes the pictures and stores them in a
 * map by type; marking a frame derives the type from its size, works out the position and mixes
 * pixel by pixel through RGB. Both sides share the map under one mutex, held for the whole blend,
 * so a picture cannot be cleared while it is being read. Frames whose picture has not arrived pass
 * through unchanged.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVWaterMark/water_mark.h"

#include <QImage>
#include <algorithm>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kLoadDelayMs = 100;
constexpr int kPictureCount = 6;
constexpr int kLeastAlpha = 2;

int Clamp(int value) { return std::clamp(value, 0, 255); }

struct Rgb {
  int r, g, b;
};

}  // namespace

// Both sides have to fit a class, so an upright 360 × 640 frame gets 6: its height exceeds even
// the 540 of type 5.
int CAddWaterMarkPic::GetMarkPicType(int width, int height) {
  if (width <= 320 && height <= 240) return 1;
  if (width <= 480 && height <= 360) return 3;
  if (width <= 640 && height <= 480) return 4;
  if (width <= 960 && height <= 540) return 5;
  return 6;
}

// Sizes are rounded down to even as in MarkArgb. For a 640 × 480 frame and a 100 × 40 picture the
// margins are 19 and 14, which puts the mark at (19, 13) on the left and (522, 13) on the right.
// In frames lower than 68 lines y comes to 0 or less, so they get no mark.
QPoint CAddWaterMarkPic::GetMarkCood(int width, int height, int pictureWidth, int pictureHeight, bool left) const {
  const int w = width & ~1, h = height & ~1;
  const int pw = pictureWidth & ~1, ph = pictureHeight & ~1;
  const int mx = kMarginPercent * w / 100;
  if (mx + pw + kOffset > w) return {};
  const int y = kMarginPercent * h / 100 + kOffset;
  if (ph + y > h) return {};
  return {left ? mx : w - pw - mx - kOffset, y};
}

void CAddWaterMarkPic::AddWarterMarkARGB(int type, const uint32_t* pixels, int width, int height) {
  const std::lock_guard lock(m_mutex);
  if (!pixels) return m_mapMarkPics.clear();
  if (width <= 0 || height <= 0) return;
  // The pixels are copied, so the caller's buffer may go once this returns.
  m_mapMarkPics.try_emplace(type + kKeyBase, WaterMarkPicInfo{width, height, {pixels, pixels + width * height}});
}

bool CAddWaterMarkPic::HasPicture(int type) const {
  const std::lock_guard lock(m_mutex);
  return m_mapMarkPics.contains(type + kKeyBase);
}

uint8_t* CAddWaterMarkPic::Mark(uint8_t* i420, int dataType, int width, int height, bool left) {
  if (dataType != 0 || !i420) return i420;
  const std::lock_guard lock(m_mutex);
  const auto found = m_mapMarkPics.find(GetMarkPicType(width, height) + kKeyBase);
  if (found == m_mapMarkPics.end()) return i420;
  const WaterMarkPicInfo& picture = found->second;
  const QPoint at = GetMarkCood(width, height, picture.width, picture.height, left);
  return MarkArgb(i420, width, height, picture.pixels.data(), picture.width, picture.height, at);
}

uint8_t* CAddWaterMarkPic::MarkArgb(uint8_t* i420, int width, int height, const uint32_t* picture, int pictureWidth,
                                    int pictureHeight, QPoint position) {
  const int w = width & ~1, h = height & ~1;
  const int pw = pictureWidth & ~1, ph = pictureHeight & ~1;
  if (!i420 || !picture || position.x() <= 0 || position.y() <= 0 || ph == 0) return i420;
  uint8_t* y = i420;
  // The planes follow one another: at 640 × 480, U starts at byte 307200 and V at 384000, and the
  // frame ends at 460800.
  uint8_t* u = i420 + static_cast<size_t>(w) * h;
  uint8_t* v = u + static_cast<size_t>(w) * h / 4;
  const size_t end = static_cast<size_t>(width) * height * 3 / 2;
  const auto colourOf = [](uint32_t pixel, bool premultiplied) {
    const int a = static_cast<int>(pixel >> 24);
    Rgb c{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
    if (premultiplied) c = {std::min(255, c.r * a / 255), std::min(255, c.g * a / 255), std::min(255, c.b * a / 255)};
    return c;
  };
  // The weights of each sum add up to 0, so a grey gives 32896 >> 8 = 128, the neutral chroma
  // value.
  const auto chroma = [](const Rgb& c) {
    return std::pair((112 * c.b - 74 * c.g - 38 * c.r + 32896) >> 8, (112 * c.r - 94 * c.g - 18 * c.b + 32896) >> 8);
  };
  for (int i = 0; i < ph; ++i) {
    const int fy = position.y() + i;
    if (fy >= h) break;
    for (int j = 0; j < pw; ++j) {
      const int fx = position.x() + j;
      if (fx >= w) break;
      const uint32_t pixel = picture[static_cast<size_t>(i) * pictureWidth + j];
      const int a = static_cast<int>(pixel >> 24);
      if (a < kLeastAlpha) continue;
      const size_t sample = static_cast<size_t>(fy / 2) * (w / 2) + fx / 2;
      // V is the last plane, so a V sample inside the buffer means that the Y and U samples of the
      // pixel are inside too.
      if (v + sample >= i420 + end) return i420;
      const int Y = y[static_cast<size_t>(w) * fy + fx], U = u[sample] - 128, V = v[sample] - 128;
      // The factors carry 20 fractional bits. With Y = 100 and V = 10 above neutral, red is 100 +
      // (14372880 >> 20) = 113.
      const Rgb frame{Clamp(Y + ((1437288 * V) >> 20)), Clamp(Y - ((731907 * V + 354034 * U) >> 20)),
                      Clamp(Y + ((1816601 * U) >> 20))};
      const Rgb mark = colourOf(pixel, false);
      // A mark value of 255 with alpha 128 over a frame value of 55 gives (32640 + 6985) / 255 =
      // 155.
      const Rgb blended{(mark.r * a + frame.r * (255 - a)) / 255, (mark.g * a + frame.g * (255 - a)) / 255,
                        (mark.b * a + frame.b * (255 - a)) / 255};
      // The weights add up to 256, so white stays 255.
      y[static_cast<size_t>(w) * fy + fx] =
          static_cast<uint8_t>((77 * blended.r + 150 * blended.g + 29 * blended.b) >> 8);
      // The pixel below and to the left shares the chroma sample; the last row has none below.
      if (fy % 2 != 0 || fx % 2 != 1 || i < 1 || i + 1 >= pictureHeight) continue;
      const size_t other = static_cast<size_t>(i + 1) * pictureWidth + (j - 1);
      const auto [u1, v1] = chroma(blended);
      const auto [u2, v2] = chroma(colourOf(picture[other], true));
      u[sample] = static_cast<uint8_t>(Clamp((u1 + u2) >> 1));
      v[sample] = static_cast<uint8_t>(Clamp((v1 + v2) >> 1));
    }
  }
  return i420;
}

void CAVWaterMark::InitWaterMark(CCoreControllerBase* controller, IZuzVideoRoom* room) {
  if (!room) return;
  m_pVideoRoom = room;
  BaseLib::Base::PostDelayInSubThread(controller, kLoadDelayMs,
                                      [pictures = std::weak_ptr(m_markPic)] { LoadInSubThread(pictures); });
}

void CAVWaterMark::LoadInSubThread(const std::weak_ptr<CAddWaterMarkPic>& pictures) {
  ZUZ_LOG("WatreMark", "OpenWaterMark{}", "");
  // Both editions carry the same mark.
  const QString folder = ":/module/core/VideoRoom/res/pic/WaterMark/";
  for (int type = 1; type <= kPictureCount; ++type) {
    const QImage image = QImage(folder + QString("%1.png").arg(type)).convertToFormat(QImage::Format_ARGB32);
    // A picture that cannot be read is passed over; frames of its class then go out unmarked and
    // the others still load.
    if (!ZUZ_ASSERT(!image.isNull())) continue;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int row = 0; row < image.height(); ++row)
      for (int column = 0; column < image.width(); ++column) pixels.push_back(image.pixel(column, row));
    // Locked only after the decoding, and anew for each picture, so the task does not keep the
    // pictures alive while it decodes and ends early once the mark is gone.
    const auto target = pictures.lock();
    if (!target) return;
    target->AddWarterMarkARGB(type, pixels.data(), image.width(), image.height());
  }
}

uint8_t* CAVWaterMark::Mark(int /*streamType*/, uint8_t* i420, int dataType, int width, int height, bool left) {
  return m_markPic->Mark(i420, dataType, width, height, left);
}
