#pragma once

#include <QString>
#include <cstdint>

namespace Zuz::Misc {

// Whether `value` is in a range list from its character `pos` on: items separated by commas, each a decimal number
// or an inclusive range "[low,high]", white space before an item ignored. A number that does not parse counts as 0.
// Instances exist for 32-bit and 64-bit values; the 32-bit one narrows the parsed numbers first.
template <class T>
bool IsNumberInRangeFromPos(T value, const QString& list, int pos);

extern template bool IsNumberInRangeFromPos<uint32_t>(uint32_t, const QString&, int);
extern template bool IsNumberInRangeFromPos<uint64_t>(uint64_t, const QString&, int);

}  // namespace Zuz::Misc
