#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "lite/application/Brisa/util/misc/zip_mgr.h"

// Whatever an archive holds, nothing appears beside the folder that it is extracted into.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QTemporaryDir scratch;
  QFile archive(scratch.filePath("in.zip"));
  if (!archive.open(QIODevice::WriteOnly)) abort();
  archive.write(reinterpret_cast<const char*>(data), size);
  archive.close();

  CZipMgr().unZip(archive.fileName(), scratch.filePath("out"));
  if (QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() != 2)
    abort();
  return 0;
}
