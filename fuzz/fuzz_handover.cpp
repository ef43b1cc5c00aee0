// Fuzzes the reading of a hand-over, which any program may send to the owner window: a payload
// is refused or read, and one that is read is exactly what the command line it gave encodes to.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/instance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> payload(data, size);
  const auto commandLine = sv::decodeHandOver(payload);
  if (!commandLine) return 0;
  const auto again = sv::encodeHandOver(*commandLine);
  if (!again || again->size() != size || !std::equal(again->begin(), again->end(), data)) {
    std::abort();
  }
  return 0;
}
