#include "lite/application/Brisa/util/misc/encode.h"

#include <QCryptographicHash>

std::string Util::Encode::GetStringHash(const QString& text) {
  const auto units = QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(QChar));
  return QCryptographicHash::hash(units, QCryptographicHash::Md5).toStdString();
}

QString Util::Encode::GenerateFileNameFromUrl(const QString& url) {
  return Encode16(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5));
}
