// The session's one running instance of the program, as a platform keeps it: a claim that the
// first start takes and holds, and the way a later start reaches the instance that holds it.
#pragma once

#include <cstdint>
#include <span>

namespace sv {

class InstanceGate {
 public:
  virtual ~InstanceGate() = default;
  // Takes the session's claim for this start; false when another instance holds it already. A
  // claim taken lasts as long as the gate.
  virtual bool claim() = 0;
  // Hands `payload` to the instance that holds the claim and returns without waiting for what it
  // does with it; false when that instance could not be reached.
  virtual bool handOver(std::span<const std::uint8_t> payload) = 0;
};

}  // namespace sv
