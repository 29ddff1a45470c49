#pragma once

// Decimal numbers to and from text. Unless noted, a failed conversion returns false and leaves `out` as it was.

#include <QString>
#include <string>

namespace Util::Convert {

bool StringToUnsignedInt64W(const QString& text, quint64& out);
bool StringToUnsignedInt64A(const std::string& text, quint64& out);
bool StringToDWordW(const QString& text, quint32& out);
bool StringToInt(const QString& text, int& out);
// 0 for a text that is no number.
inline void StringToIntW(const QString& text, int& out) { out = text.toInt(); }
// Also reads "0x" and hexadecimal digits. After a failure `out` holds whatever had been read.
bool StringToDWordA(const char* text, quint32& out);
inline bool StringToDWordA(const std::string& text, quint32& out) { return StringToDWordA(text.c_str(), out); }

inline QString UnsignedInt64ToStringW(quint64 value) { return QString::number(value); }
inline QString UnsignedInt64ToStringA(quint64 value) { return QString::number(value); }
inline QString DWordToStringW(quint32 value) { return QString::number(value); }
inline std::string DWordToStringA(quint32 value) { return std::to_string(value); }
inline QString IntToStringW(int value) { return QString::number(value); }

// Up to `length` bytes or the first zero byte, whichever comes first.
QString Utf8ToWS(const char* text, int length = -1);

}  // namespace Util::Convert
