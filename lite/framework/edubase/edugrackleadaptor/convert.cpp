/*
 * Reads integers from text along two routes. The QString readers go through Parse, which leaves
 * the work to Qt's own conversion, and the 64-bit reader for UTF-8 bytes decodes first and then
 * joins them. StringToDWordA walks the digits itself, which lets it accept hexadecimal and keep a
 * partial result.
 */
#include "lite/framework/edubase/edugrackleadaptor/convert.h"

#include <limits>

#include "platform/base/text.h"

namespace Util::Convert {
namespace {

template <class T>
bool Parse(const QString& text, T (QString::*convert)(bool*, int) const, T& out) {
  bool ok = false;
  const T value = (text.*convert)(&ok, 10);
  if (ok) out = value;
  return ok;
}

}  // namespace

bool StringToUnsignedInt64W(const QString& text, quint64& out) { return Parse(text, &QString::toULongLong, out); }

bool StringToUnsignedInt64A(const std::string& text, quint64& out) {
  return StringToUnsignedInt64W(QString::fromUtf8(text.c_str()), out);
}

bool StringToDWordW(const QString& text, quint32& out) { return Parse(text, &QString::toUInt, out); }

bool StringToInt(const QString& text, int& out) { return Parse(text, &QString::toInt, out); }

bool StringToDWordA(const char* text, quint32& out) {
  out = 0;
  if (!text || !*text) return false;
  std::string_view digits = platform::Trim(text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const bool hexadecimal = digits.starts_with("0x") || digits.starts_with("0X");
  if (hexadecimal) digits.remove_prefix(2);
  const int base = hexadecimal ? 16 : 10;

  bool overflowed = false;
  for (const char& character : digits) {
    const auto digit = platform::ParseNumber<quint32>({&character, 1}, base);
    if (!digit) return false;
    // With `out` below 2^32 and a base of at most 16, this fits in 64 bits. For "4294967296" the
    // last step gives 429496729 * 10 + 6, one above the maximum: `out` wraps to 0 and the flag
    // stays set.
    const quint64 value = quint64{out} * base + *digit;
    overflowed |= value > std::numeric_limits<quint32>::max();
    out = static_cast<quint32>(value);
  }
  return !overflowed;
}

QString Utf8ToWS(const char* text, int length) {
  return QString::fromUtf8(text, length < 0 ? -1 : static_cast<int>(qstrnlen(text, length)));
}

}  // namespace Util::Convert
