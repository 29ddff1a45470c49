/*
 * Parse() cuts the file into chunks and sorts them into the picture's size and pixel format, the
 * colour chunks, and a list of frames with their data still compressed. NextFrame() then walks
 * that list once, front to back. For each frame Decode() builds a small PNG, and the result is
 * laid over m_canvas, which carries the picture from one frame to the next.
 */
#include "lite/application/Brisa/ZuzWidgets/apng/apng_decoder.h"

#include <zlib.h>

#include <QPainter>
#include <cstring>

#include "platform/base/byte_io.h"

namespace {

using platform::ByteReader;
using platform::ByteView;
using platform::ByteWriter;

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr uint32_t kLongestSide = 4096;
constexpr int kDefaultDelayDivisor = 100;

// A PNG chunk is length, type, body and checksum. The checksum covers the type and body but not
// the length, so the first four bytes are left out of it.
platform::Bytes Chunk(std::string_view type, ByteView body) {
  ByteWriter chunk;
  chunk.U32(body.size()).Put(type).Put(body);
  const ByteView checked = ByteView(chunk.bytes()).subspan(sizeof(uint32_t));
  return chunk.U32(crc32(0, checked.data(), checked.size())).Take();
}

// A painter would lose the colours of faint pixels, because it premultiplies them.
void CopyPixels(const QImage& picture, QImage& canvas, QPoint at) {
  // Nothing is clipped here: both images need four bytes per pixel and the picture must lie inside
  // the canvas. TakeFrameControl() and the size check in NextFrame() see to that.
  for (int y = 0; y < picture.height(); ++y) {
    std::memcpy(canvas.scanLine(at.y() + y) + at.x() * sizeof(QRgb), picture.constScanLine(y),
                picture.width() * sizeof(QRgb));
  }
}

}  // namespace

std::optional<ApngDecoder> ApngDecoder::Parse(ByteView file) {
  ByteReader reader(file);
  if (reader.Text(kSignature.size()) != kSignature) return std::nullopt;
  ApngDecoder decoder;
  while (reader.remaining() > 0) {
    const uint32_t length = reader.U32();
    const std::string_view type = reader.Text(4);
    const ByteView body = reader.Take(length);
    reader.Skip(sizeof(uint32_t));  // The compressed data have a checksum of their own.
    if (!reader.ok() || !decoder.TakeChunk(type, body)) return std::nullopt;
    if (type == "IEND") break;
  }
  if (decoder.m_size.isEmpty()) return std::nullopt;
  if (decoder.m_frames.empty())
    decoder.m_frames.push_back({.area = {{0, 0}, decoder.m_size}, .data = std::move(decoder.m_stillData)});
  return decoder;
}

bool ApngDecoder::TakeChunk(std::string_view type, ByteView body) {
  if (m_size.isEmpty()) return type == "IHDR" && TakeHeader(body);
  if (type == "fcTL") return TakeFrameControl(body);
  ByteReader reader(body);
  if (type == "acTL") {
    reader.Skip(sizeof(uint32_t));  // The number of frames: those found are counted instead.
    m_plays = reader.U32();
  } else if (type == "PLTE" || type == "tRNS") {
    platform::Append(m_colorChunks, Chunk(type, body));
  } else if (type == "IDAT" || type == "fdAT") {
    if (type == "fdAT") reader.Skip(sizeof(uint32_t));  // Sequence number.
    // Data belong to the latest fcTL. Those before the first one are the still picture, which
    // Parse() uses only if no frame turns up.
    platform::Append(m_frames.empty() ? m_stillData : m_frames.back().data, reader.rest());
  }
  return reader.ok();
}

bool ApngDecoder::TakeHeader(ByteView body) {
  ByteReader reader(body);
  const uint32_t width = reader.U32();
  const uint32_t height = reader.U32();
  if (width > kLongestSide || height > kLongestSide) return false;
  m_size = QSize(width, height);
  m_pixelFormat = platform::ToBytes(reader.rest());
  return !m_size.isEmpty();
}

bool ApngDecoder::TakeFrameControl(ByteView body) {
  ByteReader reader(body);
  reader.Skip(sizeof(uint32_t));  // Sequence number.
  // In 64 bits the sums below cannot wrap. In 32 bits, 4294967295 + 1 would be 0 and pass the
  // check.
  const int64_t width = reader.U32();
  const int64_t height = reader.U32();
  const int64_t x = reader.U32();
  const int64_t y = reader.U32();
  if (width == 0 || height == 0 || x + width > m_size.width() || y + height > m_size.height()) return false;
  const int seconds = reader.U16();
  const int divisor = reader.U16();
  // A delay of 1/30 gives 33 ms; 5/0 counts as 5/100 and gives 50 ms. Braces are evaluated in
  // order, so the disposal byte is read before the blend byte.
  m_frames.push_back({.area = QRect(x, y, width, height),
                      .delayMs = seconds * 1000 / (divisor ? divisor : kDefaultDelayDivisor),
                      .disposal = static_cast<Disposal>(reader.U8()),
                      .blends = reader.U8() != 0});
  return reader.ok();
}

QImage ApngDecoder::Decode(const Frame& frame) const {
  ByteWriter header;
  header.U32(frame.area.width()).U32(frame.area.height()).Put(m_pixelFormat);
  ByteWriter png;
  png.Put(kSignature)
      .Put(Chunk("IHDR", header.bytes()))
      .Put(m_colorChunks)
      .Put(Chunk("IDAT", frame.data))
      .Put(Chunk("IEND", {}));
  return QImage::fromData(png.bytes().data(), static_cast<int>(png.size()), "png")
      .convertToFormat(QImage::Format_ARGB32);
}

QImage ApngDecoder::NextFrame() {
  if (m_current + 1 >= frameCount()) return {};
  const Frame& frame = m_frames[++m_current];
  QImage picture = Decode(frame);
  // A failed decode is 0 by 0, which no frame's area is. m_current has already moved on, so the
  // next call tries the next frame.
  if (picture.size() != frame.area.size()) return {};
  if (m_canvas.isNull()) {
    m_canvas = QImage(m_size, QImage::Format_ARGB32);
    m_canvas.fill(Qt::transparent);
  }

  // The copy shares its pixels until it is written to, so m_canvas stays as it was before this
  // frame, which is what kRestore needs.
  QImage shown = m_canvas;
  if (frame.blends) {
    QPainter(&shown).drawImage(frame.area.topLeft(), picture);
  } else {
    CopyPixels(picture, shown, frame.area.topLeft());
  }

  if (frame.disposal != kRestore) m_canvas = shown;
  if (frame.disposal == kClear) {
    picture.fill(Qt::transparent);
    CopyPixels(picture, m_canvas, frame.area.topLeft());
  }
  return shown;
}
