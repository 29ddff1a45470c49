#pragma once

namespace Zuz {

// The kind of stream through which a class is watched. Reports carry the number.
enum StreamType : unsigned {};

}  // namespace Zuz
