// qxskin: the skin author's tool. Each command takes its arguments as UTF-8 and reports on the
// two streams it is given, so tests run it in-process.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace sv::qxskin {

// Runs one command line (without the program name); returns the exit status.
int run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sv::qxskin
