#pragma once

#include <string>

namespace skarn {

// The SDP text with every ICE password masked, for the log.
std::string MaskIcePasswords(const std::string& sdp_text);

}  // namespace skarn
