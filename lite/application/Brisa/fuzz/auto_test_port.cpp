#include "lite/application/Brisa/util/AutoTest/auto_test_package.h"

// Bytes as a driver's connection delivers them: framed packages in any split, then the request that each one reads as.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zuz::AutoTestUtil;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  ClassifyFirstBytes(bytes);
  QByteArray buffer;
  // Fed in two halves, as two reads would bring them.
  for (const QByteArray& read : {bytes.left(bytes.size() / 2), bytes.mid(bytes.size() / 2)}) {
    buffer.append(read);
    while (const std::optional<QByteArray> package = TakePackage(buffer)) {
      const Request request = ParseRequest(QString::fromUtf8(*package));
      if (!request.understood && !request.tag.isEmpty()) __builtin_trap();
      Frame(MakeHead(request.tag, request.id, request.command).toUtf8());
    }
  }
  return 0;
}
