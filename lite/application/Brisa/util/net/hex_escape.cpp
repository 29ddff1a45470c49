#include "lite/application/Brisa/util/net/hex_escape.h"

#include <QByteArray>

namespace Zuz::Escape {
namespace {

constexpr std::string_view kPrefix = "data:code/hex;";

QByteArray Borrow(std::string_view bytes) {
  return QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

bool IsHexString(std::string_view text) { return text.starts_with(kPrefix); }

std::string EscapeStringToHex(std::string_view bytes) {
  const QByteArray digits = Borrow(bytes).toHex();
  return std::string(kPrefix).append(digits.constData(), digits.size());
}

std::string UnescapeStringFromHex(std::string_view text) {
  if (!IsHexString(text)) return std::string(text);
  return QByteArray::fromHex(Borrow(text.substr(kPrefix.size()))).toStdString();
}

}  // namespace Zuz::Escape
