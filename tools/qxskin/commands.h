// The commands of qxskin that live in files of their own, and what they share with the others.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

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

// Reports, in one English line on `err`, what the program would make of a package's version
// stamp; nothing when the stamp is the accepted one.
void reportVersion(const std::filesystem::path& package, std::ostream& err);

// A path in double quotes, as every message of the tool names files.
std::string quoted(const std::filesystem::path& path);

}  // namespace sv::qxskin
