#pragma once

#include <QString>

namespace BaseLib::Base {

// A new random UUID as 32 lower-case hexadecimal digits.
QString GenerateUuidWithoutBar();

// The process's own UUID: 32 such digits in braces.
QString GetStaticGuid();

}  // namespace BaseLib::Base
