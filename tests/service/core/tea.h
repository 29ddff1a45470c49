#pragma once

#include <string>
#include <string_view>

namespace service {

// The TEA text cipher that several of the clients' reports use: 16 rounds over big-endian 8-byte blocks, chained,
// a flag byte whose low bits count the fill, two random bytes, the text and seven zero bytes. Empty for a text of
// fewer than `least_blocks` blocks, of a length that is no whole number of blocks, or without its zero tail.
std::string TeaDeciphered(std::string_view text, std::string_view key, size_t least_blocks);

}  // namespace service
