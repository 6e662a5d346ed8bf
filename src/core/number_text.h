// Numbers as the app shows them in text.
#pragma once
#include <string>

namespace qv {

// A whole number without decimals, any other number with exactly two ("7", "2.50"). The
// real-number tolerance applies, so floating-point residue never shows as decimals.
std::string number_text(double v);

}  // namespace qv
