// What a skin load tells the window side: typed events, which the window side turns into message
// boxes and the end of the process. Nothing here is worded for the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace sv {

enum class VersionWarning { None, EarlierVersion, MoreCapableVersion };

// The package's version stamp is not the accepted one. `warning` is what its flag byte asks the
// user to be warned about; None when it asks for nothing (no flag, or a flag that marks nothing).
struct VersionMismatch {
  std::string stamp;                 // the stamp characters found (fewer than 8 in a short file)
  std::optional<std::uint8_t> flag;  // byte 26, when the file has one
  VersionWarning warning = VersionWarning::None;

  friend bool operator==(const VersionMismatch&, const VersionMismatch&) = default;
};

// The package does not exist. The settings file is deleted after this event, and then the
// process ends.
struct PackageMissing {
  std::filesystem::path packagePath;

  friend bool operator==(const PackageMissing&, const PackageMissing&) = default;
};

// The process ends now: nothing of the load runs after this event.
struct ProcessEnd {
  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};

using LoadEvent = std::variant<VersionMismatch, PackageMissing, ProcessEnd>;

// The window side of a load. It answers nothing. On ProcessEnd it ends the process: a real
// toolkit never returns from that, a test double records it and returns, and the load then stops
// at once.
class LoadEventHost {
 public:
  virtual ~LoadEventHost() = default;
  virtual void report(const LoadEvent& event) = 0;
};

}  // namespace sv
