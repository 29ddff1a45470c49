#pragma once

#include <QByteArrayList>
#include <QString>
#include <string>

inline std::string zuzQStrToUtf8(const QString& text) { return text.toStdString(); }
// Up to the first zero byte.
inline QString zuzQstrFromUtf8(const std::string& bytes) { return QString::fromUtf8(bytes.c_str()); }

// Up to the first zero byte.
std::string zuzQStrToGBK(const QString& text);
QString zuzQstrFromGBK(const std::string& bytes);

// Keeps the text arguments of a "%" format alive, as UTF-8, for as long as it lives.
class ZuzStringFormatterSafe {
 public:
  explicit ZuzStringFormatterSafe(const QString& format) : format_(format) {}

  const char* getVal(const QString& text);
  const char* getVal(const wchar_t* text) { return getVal(QString::fromWCharArray(text)); }
  const char* getVal(const char* text) { return getVal(QString::fromLocal8Bit(text)); }

  // The placeholders in this formatter's own format.
  int getArgumentsCount(const QString& unused = {}) const;

 private:
  QByteArrayList arguments_;
  QString format_;
};
