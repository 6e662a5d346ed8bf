// Standard base64 (RFC 4648 alphabet, "=" padding) for the two text-valued settings.
#pragma once
#include <string>
#include <string_view>

namespace qv {

std::string base64_encode(std::string_view bytes);

// Empty for anything that is not whole, well-formed base64: a length that is not a
// multiple of four, a character outside the alphabet, misplaced padding. The stored
// default "0" is such a text, so a missing value decodes to nothing.
std::string base64_decode(std::string_view text);

}  // namespace qv
