// A colour table file of any content loads and grades a frame without reading or writing out of bounds.

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  const QString path = folder.filePath("filter.edulut");
  {
    QFile file(path);
    if (!file.open(QFile::WriteOnly | QFile::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  CZuzI420LUT lut;
  lut.LoadLUTFile(path);
  lut.UpdateLUTWeight(size % 2 ? 0.5f : -0.25f);
  std::vector<uint8_t> frame(6 * 5 * 3 / 2 + 8, 77);
  for (size_t i = 0; i < frame.size() && i < size; ++i) frame[i] = data[i];
  lut.ProcressI420Image(frame.data(), 6, 5);
  return 0;
}
