/*
 * Does the formatting in one place for all templated callers, which pass their values already
 * type-erased.
 */
#include "lite/framework/edubase/edudebug/format.h"

namespace BaseLib::Debug::detail {

QString FormatPacked(fmt::string_view format, fmt::format_args values) {
  AssertSafeFmtFormatStringValidInDebug({format.data(), format.size()});
  return QString::fromUtf8(fmt::vformat(format, values).c_str());
}

}  // namespace BaseLib::Debug::detail
