#pragma once

namespace Zuz::Server::GetWifiQuality {

// The signal is not measured on this platform: `quality` stays, and callers treat the connection as wired.
inline bool GetWifiQuality(unsigned& /*quality*/) { return false; }

}  // namespace Zuz::Server::GetWifiQuality
