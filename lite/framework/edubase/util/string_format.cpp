#include "lite/framework/edubase/util/string_format.h"

#include <QTextCodec>

#include "lite/framework/edubase/edudebug/check.h"

namespace {

QTextCodec* GbkCodec() {
  QTextCodec* codec = QTextCodec::codecForName("gb2312");
  if (!codec) ZUZ_FAULT();
  return codec;
}

}  // namespace

std::string zuzQStrToGBK(const QString& text) {
  const QTextCodec* codec = GbkCodec();
  return codec ? std::string(codec->fromUnicode(text).constData()) : std::string();
}

QString zuzQstrFromGBK(const std::string& bytes) {
  const QTextCodec* codec = GbkCodec();
  return codec ? codec->toUnicode(bytes.data(), static_cast<int>(bytes.size())) : QString();
}

const char* ZuzStringFormatterSafe::getVal(const QString& text) {
  arguments_ << text.toUtf8();
  return arguments_.constLast().constData();
}

int ZuzStringFormatterSafe::getArgumentsCount(const QString& /*unused*/) const {
  int count = 0;
  for (int at = format_.indexOf('%'); at >= 0; at = format_.indexOf('%', at + 2)) {
    if (format_.midRef(at + 1, 1) != QLatin1String("%")) ++count;
  }
  return count;
}
