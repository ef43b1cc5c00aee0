// The commands of qxskin that live in files of their own, and what they share with the others.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>

#include "skin/load_events.h"

namespace sv::qxskin {

using Args = std::span<const std::string>;

// `qxskin render PACKAGE --time HH:MM:SS ... -o OUT`: the face the program would show.
int renderCommand(Args args, std::ostream& out, std::ostream& err);
// `qxskin tooltip YYYY-MM-DD`: the date tooltip's text.
int tooltipCommand(Args args, std::ostream& out, std::ostream& err);

// `qxskin check PACKAGE`: what a skin author must fix, a line each.
int checkCommand(Args args, std::ostream& out, std::ostream& err);
// `qxskin new DIR`: a skin source folder to start from.
int newCommand(Args args, std::ostream& out, std::ostream& err);
// `qxskin preview PACKAGE --from HH:MM:SS --seconds S -o OUT.gif`: the running face (the native
// build only: it needs giflib).
int previewCommand(Args args, std::ostream& out, std::ostream& err);

// `qxskin watch SRC [--clock WxH] [-o FACE]`: packs, checks, renders and shows SRC again on every
// change until Ctrl+C (tools/qxskin/watch.h).
int watchCommand(Args args, std::ostream& out, std::ostream& err);

// Reports, in one English line on `err`, what the program makes of a version stamp of `package`
// that is not the accepted one.
void reportVersion(const std::filesystem::path& package, const VersionMismatch& mismatch,
                   std::ostream& err);

// The window side of a skin load, for a tool: it reports a foreign version stamp of `package` (the
// package the user named, whichever copy is loaded) in one line, as reportVersion does, and
// records a missing package and the end of the process for the command to word.
class ToolLoadHost final : public LoadEventHost {
 public:
  ToolLoadHost(std::filesystem::path package, std::ostream& err)
      : package_(std::move(package)), err_(err) {}
  void report(const LoadEvent& event) override;

  bool packageMissing = false;
  bool processEnded = false;

 private:
  std::filesystem::path package_;
  std::ostream& err_;
};

// A path in double quotes, as every message of the tool names files.
std::string quoted(const std::filesystem::path& path);
// A member name with its ASCII letters in lower case: names are compared regardless of case, as
// Windows finds the members.
std::string lowered(std::string_view name);

}  // namespace sv::qxskin
