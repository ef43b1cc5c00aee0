// Fuzzes the package scanner: whatever the bytes, it ends, stays inside them, and hands the sink
// only plain member names.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/byte_io.h"
#include "skin/package.h"

namespace {

class CheckingSink : public sv::MemberSink {
 public:
  // The sink is given the input's size as the ceiling for all the bytes it will accept.
  explicit CheckingSink(std::size_t inputSize) : inputSize_(inputSize) {}
  bool beginMember(std::string_view name, std::int32_t size) override {
    if (!sv::isPlainMemberName(name) || size < 0) std::abort();
    // The separators, the colon and the null are looked for again here, so a gap in
    // isPlainMemberName itself also aborts.
    for (char c : name) {
      if (c == '/' || c == '\\' || c == ':' || c == '\0') std::abort();
    }
    open_ = true;
    return true;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    if (!open_) std::abort();
    // The total is not reset between members, so the ceiling holds for their sum: bytes handed out
    // twice can exceed it even when each member alone would fit.
    total_ += bytes.size();
    if (total_ > inputSize_) std::abort();
  }
  void endMember() override { open_ = false; }

 private:
  std::size_t inputSize_;
  std::size_t total_ = 0;
  bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sv::ByteStream in(std::span<const std::uint8_t>(data, size));
  CheckingSink sink(size);
  const sv::ScanStats stats = sv::scanPackage(in, sink);
  if (stats.written > stats.members) std::abort();
  (void)sv::inspectVersionStamp(std::span<const std::uint8_t>(data, size));
  return 0;
}
