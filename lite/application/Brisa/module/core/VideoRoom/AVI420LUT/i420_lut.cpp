/*
 * Grades I420 frames by table lookup and builds those tables from a colour-cube picture or a saved
 * table file. LoadLUTFile goes back to the identity first, then either installs a table file at
 * once or converts the picture on a worker and installs the result from the main thread. Install
 * keeps the loaded tables as the source, and UpdateLUTWeight derives from them the output tables
 * that ProcressI420Image reads. One mutex covers both sets.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSaveFile>
#include <algorithm>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kTableSuffix[] = ".edulut";
constexpr qint64 kTableBytes = 256 * 256;

struct Yuv {
  int y, u, v;
};

// Fixed-point conversion with weights scaled by 256. The Y weights add up to 256, so white stays
// 255; the U and V weights add up to 0, so any grey gives 32896 >> 8 = 128. U and V stay within 16
// to 240, which makes them valid table indices.
Yuv YuvOf(int b, int g, int r) {
  return {(29 * b + 150 * g + 77 * r) >> 8, (112 * b - 74 * g - 38 * r + 32896) >> 8,
          (112 * r - 94 * g - 18 * b + 32896) >> 8};
}

}  // namespace

CZuzI420LUT::CZuzI420LUT() { ResetTable(); }

CZuzI420LUT::Tables CZuzI420LUT::IdentityTables() {
  Tables tables;
  for (int row = 0; row < 256; ++row) {
    for (int column = 0; column < 256; ++column) {
      tables.u[row * 256 + column] = static_cast<uint8_t>(row);
      tables.v[row * 256 + column] = static_cast<uint8_t>(column);
      tables.y[row * 256 + column] = static_cast<uint8_t>(column);
    }
  }
  return tables;
}

void CZuzI420LUT::ResetTable() {
  // Built before the lock is taken, so the camera's thread waits only for the copies.
  const Tables identity = IdentityTables();
  const std::lock_guard lock(m_mutex);
  m_source = identity;
  m_output = identity;
  m_identity = true;
}

void CZuzI420LUT::UpdateLUTWeight(float weight) {
  static const Tables kIdentity = IdentityTables();
  const std::lock_guard lock(m_mutex);
  const auto weigh = [weight](const Table& source, const Table& identity, Table& output) {
    for (size_t i = 0; i < source.size(); ++i) {
      // Moves each entry along its distance from the identity: a source of 100 over an identity of
      // 80 gives 110 at weight 0.5 and 80 at −1. It starts from m_source and not from the last
      // output, so repeated changes do not add up.
      const float value = source[i] + (static_cast<float>(source[i]) - identity[i]) * weight;
      output[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
    }
  };
  weigh(m_source.u, kIdentity.u, m_output.u);
  weigh(m_source.v, kIdentity.v, m_output.v);
  weigh(m_source.y, kIdentity.y, m_output.y);
}

void CZuzI420LUT::Install(const Tables& source) {
  {
    // The lock ends with this block because UpdateLUTWeight takes the same mutex, which is not
    // recursive.
    const std::lock_guard lock(m_mutex);
    m_source = source;
  }
  m_identity = false;
  // Installing puts the strength back to 0; a weight chosen earlier has to be set again
  // afterwards.
  UpdateLUTWeight(0);
}

// The pixel's index is the original colour and its content the graded one: index 660510 stands for
// red 10, green 20, blue 30. Many colours share a table cell, and the one with the highest index
// stays. Cells that no colour reaches are not written, so the caller has to pass in tables that
// are already filled.
void CZuzI420LUT::ConvertCube(const uint8_t* cube, Tables& tables) {
  for (int i = 0; i < kCubeSide * kCubeSide; ++i) {
    const Yuv from = YuvOf(i % 256, (i / 256) % 256, i / 65536);
    const uint8_t* pixel = cube + static_cast<size_t>(i) * 4;
    const Yuv to = YuvOf(pixel[0], pixel[1], pixel[2]);
    tables.u[from.u * 256 + from.v] = static_cast<uint8_t>(std::clamp(to.u, 0, 255));
    tables.v[from.u * 256 + from.v] = static_cast<uint8_t>(std::clamp(to.v, 0, 255));
    tables.y[from.v * 256 + from.y] = static_cast<uint8_t>(std::clamp(to.y, 0, 255));
  }
}

bool CZuzI420LUT::LoadLUTFile(const QString& path) {
  // Done before any check, so a failed load leaves the frames ungraded instead of keeping the old
  // filter.
  ResetTable();
  // Raised for table files too, so that a picture conversion still running cannot replace them
  // later.
  const unsigned generation = ++*m_generation;
  QString name = path;
  // A table saved by an earlier conversion is preferred to the picture, which spares the
  // conversion.
  if (QFileInfo(path + kTableSuffix).isFile()) name = path + kTableSuffix;

  if (name.indexOf(kTableSuffix) >= 1) {
    QFile file(name);
    if (!ZUZ_CHECK_AS(FaultCheck, file.open(QFile::ReadOnly), "file")) return false;
    // Starting from the identity gives a short file usable entries wherever its bytes run out.
    Tables tables = IdentityTables();
    for (Table* table : {&tables.u, &tables.v, &tables.y}) {
      if (file.read(reinterpret_cast<char*>(table->data()), kTableBytes) < 0) break;
    }
    Install(tables);
    return true;
  }

  QImage image(name);
  // A picture that could not be read has width 0 and ends here.
  if (!ZUZ_CHECK_AS(RequireCheck, image.width() == kCubeSide, "imgFile.size().width() == s_MinLutImageSize.width()"))
    return false;
  if (!ZUZ_CHECK_AS(RequireCheck, image.height() >= kCubeSide, "imgFile.size().height() >= s_MinLutImageSize.height()"))
    return false;
  // ConvertCube steps through the bytes four at a time without regard to rows, so it needs a
  // 32-bit format and the exact width checked above. Rows beyond 4096 are ignored.
  if (!ZUZ_CHECK_AS(RequireCheck, image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32,
                    "format == QImage::Format_ARGB32 || format == QImage::Format_RGB32"))
    return false;
  BaseLib::Base::PostDelayInSubThread(
      this, 0,
      [target = QPointer(this), counter = std::weak_ptr(m_generation), generation, image = std::move(image), name] {
        if (!ZUZ_CHECK_AS(RequireCheck, image.constBits(), "bits")) return;
        Tables tables = IdentityTables();
        ConvertCube(image.constBits(), tables);
        // A table file is written whole or not at all, so that a later load never reads half of one.
        QSaveFile file(name + kTableSuffix);
        if (ZUZ_CHECK_AS(FaultCheck, file.open(QFile::WriteOnly), "file")) {
          for (const Table* table : {&tables.u, &tables.v, &tables.y})
            file.write(reinterpret_cast<const char*>(table->data()), kTableBytes);
          file.commit();
        }
        BaseLib::Base::PostDelayInMainThread(target.data(), 0, [target, counter, generation, tables] {
          const auto current = counter.lock();
          // Loads run on this same thread, so none can slip in between this comparison and
          // Install.
          if (!target || !current || *current != generation) return;
          target->Install(tables);
        });
      });
  return true;
}

void CZuzI420LUT::ProcressI420Image(uint8_t* i420, int width, int height) {
  if (m_identity || !i420 || (width & ~1) == 0 || (height & ~1) == 0) return;
  // An odd last column is skipped, since it has no full 2 × 2 block.
  const int w = width & ~1;
  uint8_t* y = i420;
  uint8_t* u = i420 + static_cast<size_t>(width) * height;
  uint8_t* v = u + static_cast<size_t>(width) * height / 4;
  // Held for the whole frame, so a new weight or filter never changes the tables halfway through a
  // picture.
  const std::lock_guard lock(m_mutex);
  for (int row = 0; row + 1 < height; row += 2) {
    uint8_t* uRow = u + static_cast<size_t>(row / 2) * (width / 2);
    uint8_t* vRow = v + static_cast<size_t>(row / 2) * (width / 2);
    for (int column = 0; column < w; column += 2) {
      // Both old values are read before either is replaced: the tables are indexed by ungraded
      // chroma, and the four luma lookups below need the old V as well.
      const int oldU = uRow[column / 2];
      const int oldV = vRow[column / 2];
      uRow[column / 2] = m_output.u[oldU * 256 + oldV];
      vRow[column / 2] = m_output.v[oldU * 256 + oldV];
      for (const int offset : {0, 1}) {
        uint8_t* top = y + static_cast<size_t>(row) * width + column + offset;
        uint8_t* bottom = top + width;
        *top = m_output.y[oldV * 256 + *top];
        *bottom = m_output.y[oldV * 256 + *bottom];
      }
    }
  }
}
