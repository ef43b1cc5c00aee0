// A test double for the window side of a skin load: it records every event it is told, in order,
// and answers nothing. A test may look at the world as each event arrives through `onEvent`.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "core/paths.h"
#include "skin/load_events.h"

namespace sv {

// How GoogleTest prints the events when a comparison fails.
inline void PrintTo(const VersionMismatch& e, std::ostream* os) {
  *os << "VersionMismatch{\"" << e.stamp << "\", ";
  if (e.flag) {
    *os << "flag 0x" << std::hex << int{*e.flag} << std::dec;
  } else {
    *os << "no flag";
  }
  *os << ", warning " << static_cast<int>(e.warning) << "}";
}
inline void PrintTo(const PackageMissing& e, std::ostream* os) {
  *os << "PackageMissing{\"" << pathToUtf8(e.packagePath) << "\"}";
}
inline void PrintTo(const ProcessEnd&, std::ostream* os) {
  *os << "ProcessEnd{}";
}

}  // namespace sv

namespace sv::test {

class RecordingLoadHost : public LoadEventHost {
 public:
  void report(const LoadEvent& event) override {
    events.push_back(event);
    if (onEvent) onEvent(event);
  }

  std::vector<LoadEvent> events;
  std::function<void(const LoadEvent&)> onEvent;
};

}  // namespace sv::test
