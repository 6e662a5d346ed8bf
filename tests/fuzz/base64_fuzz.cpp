// Base64 on any bytes: encoding decodes back, and whatever a text decodes to survives
// another round (a text with stray bits below its last character is not canonical, so
// it need not come back itself).
#include <cmath>
#include <cstdint>
#include <string>

#include "core/base64.h"
#include "core/settings_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  QV_FUZZ_CHECK(qv::base64_decode(qv::base64_encode(bytes)) == bytes);
  const std::string decoded = qv::base64_decode(bytes);
  QV_FUZZ_CHECK(qv::base64_decode(qv::base64_encode(decoded)) == decoded);
  if (!decoded.empty()) QV_FUZZ_CHECK(qv::base64_encode(decoded).size() == bytes.size());
  const double n = qv::decode_base64_number(bytes);
  // Stored balances are whole; a hand-made "0.5" reads as itself and is written back whole.
  if (n == std::trunc(n)) QV_FUZZ_CHECK(qv::decode_base64_number(qv::encode_base64_number(n)) == n);
  return 0;
}
