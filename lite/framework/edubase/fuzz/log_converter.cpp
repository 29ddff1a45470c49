/*
 * Feeds arbitrary bytes to the log converter and collects its text in a memory buffer.
 */
#include "lite/framework/edubase/edudebug/logcontroller/log_converter.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer text;
  text.open(QBuffer::WriteOnly);
  BaseLib::Private::ConvertLogToText({reinterpret_cast<const char*>(data), size}, text);
  return 0;
}
