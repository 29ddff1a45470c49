#pragma once

#include <string>

namespace skarn {

inline constexpr char kDefault[] = "default";
inline constexpr char kGdpr[] = "GDPR";
inline constexpr char kCn[] = "CN";

// The table of signal servers by region. Its host names are deployment settings; a key that the table lacks is
// itself the host name.
struct SignalServerHostTable {
  std::string operator()(const std::string& region) const;
};
inline constexpr SignalServerHostTable kSignalServerHost;

}  // namespace skarn
