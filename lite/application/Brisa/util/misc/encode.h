#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// Any thread. The decoders skip characters outside their alphabets.
namespace Util::Encode {

// In lower case.
inline QByteArray Encode16(const QByteArray& bytes) { return bytes.toHex(); }
inline QByteArray Decode16(const QByteArray& digits) { return QByteArray::fromHex(digits); }
inline QString Base64Encode(const std::string& bytes) { return QByteArray::fromStdString(bytes).toBase64(); }
inline QByteArray Base64Decode(const QString& text) { return QByteArray::fromBase64(text.toUtf8()); }

// The 16 bytes of the MD5 digest of the text in UTF-16, low byte first.
std::string GetStringHash(const QString& text);
// The MD5 digest of the URL in UTF-8, as 32 digits.
QString GenerateFileNameFromUrl(const QString& url);

}  // namespace Util::Encode
