// One instance per user session: a later start hands its command line to the instance that runs
// already and ends. This is the format of what it hands over and the decision of each start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/instance_gate.h"

namespace sv {

// What a start was given, UTF-8: the folder it was started in (its relative paths are taken from
// there) and its arguments, without the program's own name.
struct CommandLine {
  std::string workingFolder;
  std::vector<std::string> arguments;

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// The hand-over travels in one WM_COPYDATA message whose dwData is this tag ("SVCL" read as a
// little-endian number). Its bytes are UTF-16 code units, little-endian: the working folder and
// then each argument, each followed by one U+0000 unit. Nothing else is in it.
inline constexpr std::uint32_t kHandOverTag = 0x4C435653;
// Limits a receiver holds every payload to: more than this is not from a start of ours.
inline constexpr std::size_t kHandOverMaxBytes = 64 * 1024;
inline constexpr std::size_t kHandOverMaxArguments = 64;

// The payload for a command line; no value when it would break the limits or a text is no valid
// UTF-8 or holds U+0000.
std::optional<std::vector<std::uint8_t>> encodeHandOver(const CommandLine& commandLine);

// The command line in a payload that came from outside; no value unless it is exactly what
// encodeHandOver makes: an even, non-zero number of bytes within the limit, every text ended by
// U+0000 with nothing after the last, no more than the arguments allowed, and no surrogate
// without its other half.
std::optional<CommandLine> decodeHandOver(std::span<const std::uint8_t> payload);

enum class StartRole {
  First,       // this start holds the claim and ran the program
  HandedOver,  // another instance runs: it was given the command line
  Unreached,   // another instance holds the claim but could not be reached, or the command
               // line was beyond the limits of a hand-over
};

// One start: the first in the session runs `runFirst` (whose result is the exit code) while it
// holds the claim; a later one hands its command line over and returns at once, showing nothing.
struct StartResult {
  StartRole role = StartRole::First;
  int exitCode = 0;
};
StartResult startInstance(InstanceGate& gate, const CommandLine& commandLine,
                          const std::function<int()>& runFirst);

}  // namespace sv
