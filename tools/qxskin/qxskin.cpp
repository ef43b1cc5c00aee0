/*
 * Runs the qxskin command line: it picks the command named by the first argument out of a table,
 * passes it the remaining arguments and two output streams, and hands back its result as the exit
 * status. Results go to the first stream, warnings and errors to the second. The unpack and pack
 * commands are implemented here, on top of the package scanner and packFolder; the table also
 * lists the commands that live elsewhere. The load host and the member sink below turn what the
 * loader and the scanner report into messages or flags while a package is being read.
 */
#include "qxskin.h"

#include <array>
#include <functional>
#include <ostream>
#include <system_error>
#include <variant>
#include <vector>

#include "commands.h"
#include "core/byte_io.h"
#include "core/paths.h"
#include "pack.h"
#include "skin/package.h"

namespace sv::qxskin {

// The path is converted to UTF-8 for messages. Quotation marks inside it are not escaped, so the
// result is for people to read, not for parsing.
std::string quoted(const std::filesystem::path& p) {
  return "\"" + pathToUtf8(p) + "\"";
}

// Folds only the ASCII letters A to Z, independent of the locale: "Face.PNG" becomes "face.png".
// Every other byte is copied as it is, so the bytes of a multi-byte UTF-8 character stay intact,
// and a Cyrillic capital stays a capital.
std::string lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Writes one warning line in two halves: the stamp that was found against the accepted one, then
// what the flag byte means to the program. It only informs; the caller decides whether to go on.
void reportVersion(const std::filesystem::path& package, const VersionMismatch& v,
                   std::ostream& err) {
  err << "qxskin: warning: " << quoted(package) << " has the version stamp \"" << v.stamp
      << "\", not \"" << kAcceptedStamp << "\"; ";
  // The absent flag has to be tested first, because the last branch dereferences it. That last
  // branch takes a flag that is present but belongs to neither of the two warnings.
  if (!v.flag) {
    err << "it has no flag byte, so the program shows no warning\n";
  } else if (v.warning == VersionWarning::EarlierVersion) {
    err << "its flag \"X\" marks a skin made for an earlier version, and the program warns "
           "that it is not supported\n";
  } else if (v.warning == VersionWarning::MoreCapableVersion) {
    err << "its flag \"!\" marks a skin made for a more capable version, and the program warns "
           "about it\n";
  } else {
    // The conversion to int makes the stream print a number rather than a character, so a flag "A"
    // appears as 0x41. std::hex stays in force on a stream until it is changed, hence std::dec
    // right after it; without that, later numbers on the same stream would come out in
    // hexadecimal.
    err << "its flag byte 0x" << std::hex << int{*v.flag} << std::dec
        << " marks nothing, so the program shows no warning\n";
  }
}

// A version mismatch is printed at once, while a missing package and a process end only set a flag
// for the owner of the host to look at after the load. The flags are not cleared here, so they
// hold for everything reported to this host. Other events are ignored.
void ToolLoadHost::report(const LoadEvent& event) {
  if (const auto* version = std::get_if<VersionMismatch>(&event)) {
    reportVersion(package_, *version, err_);
  } else if (std::holds_alternative<PackageMissing>(event)) {
    packageMissing = true;
  } else if (std::holds_alternative<ProcessEnd>(event)) {
    processEnded = true;
  }
}

namespace {

// One row of the command table. The texts are views that own nothing, so they must point at
// storage that lasts as long as the table, as string literals do.
struct Command {
  std::string_view name;
  std::string_view usage;
  std::string_view summary;
  std::string_view help;  // what a user needs beyond the usage line
  // Receives the arguments after the command's name; its return value becomes the exit status of
  // the tool.
  std::function<int(Args, std::ostream&, std::ostream&)> run;
};

// Looks at every position, so a help flag counts even where an option's value would stand: "pack
// DIR -o --help" prints the help and writes no package. A file really named "-h" has to be given
// as "./-h".
bool wantsHelp(Args args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// Writes members like the program's temp catalog does, and tells the author what was left out.
class ReportingFolderSink final : public MemberSink {
 public:
  // Keeps a reference to the stream, which must outlive the sink.
  ReportingFolderSink(const std::filesystem::path& folder, std::ostream& err)
      : folder_(folder, cp1251Codec()), err_(err) {}

  // Passes on the folder sink's answer unchanged, so the scanner learns that a member was refused;
  // the warning is the only thing added.
  bool beginMember(std::string_view name, std::int32_t size) override {
    if (folder_.beginMember(name, size)) return true;
    err_ << "qxskin: warning: member \"" << name << "\" could not be written into the folder\n";
    return false;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    folder_.appendToMember(bytes);
  }
  void endMember() override { folder_.endMember(); }
  // Called for a member whose name is rejected. It is not forwarded to the folder sink, so nothing
  // is created for it.
  void droppedMember(std::string_view name, std::int32_t) override {
    err_ << "qxskin: warning: member \"" << name
         << "\" is skipped: its name is no plain file name\n";
  }

 private:
  FolderSink folder_;
  std::ostream& err_;
};

// Checks the package and the folder before extracting anything, so a wrong path ends with a
// message and status 1. After that, a foreign version stamp, a skipped member or a truncated
// package gives only a warning, and the status is still 0.
int unpackCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "qxskin unpack: expected PACKAGE and DIR (see qxskin unpack --help)\n";
    return 1;
  }
  const std::filesystem::path package = pathFromUtf8(args[0]);
  const std::filesystem::path folder = pathFromUtf8(args[1]);
  {
    // The probe lives in a block of its own, so it is gone before the package is opened again
    // below. It comes before the folder is created: a mistyped package name leaves no empty folder
    // behind.
    const InputFile probe = InputFile::open(package);
    // Tested ahead of the general case, since a file that does not exist is not open either and
    // would get the less exact message.
    if (probe.status() == OpenStatus::NotFound) {
      err << "qxskin unpack: " << quoted(package) << ": no such file\n";
      return 1;
    }
    if (!probe.isOpen()) {
      err << "qxskin unpack: " << quoted(package) << ": cannot be opened for reading\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The return value of create_directories is no use here, as it is false for a folder that
  // already exists. The error code tells of a failure, and the directory test also catches a path
  // that is something other than a folder.
  if (ec || !std::filesystem::is_directory(folder)) {
    err << "qxskin unpack: " << quoted(folder) << ": cannot create the folder"
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return 1;
  }
  // This host serves only to print the version warning; the scan below goes ahead whatever the
  // stamp is.
  ToolLoadHost version(package, err);
  checkSkinVersion(package, version);
  // Opened afresh, so the scan reads from the first byte of the package.
  InputFile in = InputFile::open(package);
  ByteStream stream(in);
  ReportingFolderSink sink(folder, err);
  const ScanStats stats = scanPackage(stream, sink);
  // Checked after the scan, when the members before the break have already been handed to the
  // sink.
  if (stats.endedInsideItem) {
    err << "qxskin: warning: " << quoted(package)
        << " ends inside a tag or a member; what was there was extracted\n";
  }
  out << "unpacked " << stats.written << " of " << stats.members << " members into "
      << quoted(folder) << "\n";
  return 0;
}

// Options and the folder may come in either order: "DIR -o P" and "-o P DIR" mean the same. A
// repeated -o replaces the earlier value. An unknown option is treated as a positional argument,
// so next to DIR it makes two and ends in the usage message.
int packCommand(Args args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::string output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output") {
      // For the arguments DIR and -o, i is 1 and i + 1 equals the size 2, so there is no value to
      // take. Without this test the read below would go past the end.
      if (i + 1 == args.size()) {
        err << "qxskin pack: -o needs the package to write\n";
        return 1;
      }
      // The increment consumes the value, so the loop does not see it again as a folder or an
      // option, even if it begins with a dash.
      output = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  // An empty output name stands for a missing -o, so giving -o an empty string is refused in the
  // same way.
  if (positional.size() != 1 || output.empty()) {
    err << "qxskin pack: expected DIR -o PACKAGE (see qxskin pack --help)\n";
    return 1;
  }
  const std::string failure =
      packFolder(pathFromUtf8(positional[0]), pathFromUtf8(output), cp1251Codec());
  if (!failure.empty()) {
    err << "qxskin pack: " << failure << "\n";
    return 1;
  }
  out << "packed " << quoted(pathFromUtf8(positional[0])) << " into "
      << quoted(pathFromUtf8(output)) << "\n";
  return 0;
}

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The order of the rows is the order of the usage listing.
const std::vector<Command>& commands() {
  // Each row fills the fields of Command by position: name, usage, summary, help, function.
  // Adjacent literals join into one text after the preprocessor has run, which is why an #ifdef
  // can stand in the middle of a help text. A comma lost between two literals would merge two
  // fields without a syntax error at that spot.
  static const std::vector<Command> list = {
      {"unpack", "qxskin unpack PACKAGE DIR", "extract every member of a skin package",
       "Extracts the members of PACKAGE into DIR (created if need be) with the same scanner the\n"
       "program uses for its temp catalog, so DIR shows exactly what a skin load gets. Members\n"
       "whose names are no plain file names are skipped and reported. A version stamp other\n"
       "than 03000002 is reported on standard error.\n",
       unpackCommand},
      {"pack", "qxskin pack DIR -o PACKAGE", "write a skin package from a folder",
       "Writes PACKAGE with the stamp 03000002, a count tag and one member per regular file of\n"
       "DIR, in ascending name order. File names must be writable in the ANSI code page and be\n"
       "plain Windows file names. The files of a folder DIR/dark or DIR/light are the skin's set\n"
       "for dark or for light taskbars: each goes in as \"dark.NAME\" or \"light.NAME\" and stands\n"
       "in, on such a taskbar, for the picture NAME of the skin (of its size); a set may draw any\n"
       "of the pictures again, PNG or BMP, with masks made as below. Other sub-folders are left\n"
       "out.\n"
       "A picture may be NAME.png wherever NAME.bmp may stand (any kind of PNG; gamma and colour\n"
       "profiles are not applied). It is packed as NAME.bmp, 24-bit, its transparent pixels "
       "white.\n"
       "Where the group's mask mode in DIR/set.txt is \"1\" (or \"2\", for picture 0 of the "
       "group)\n"
       "and DIR has no mask NAMEm.bmp or NAMEm.png of its own, the mask NAMEm.bmp is made from "
       "the\n"
       "transparency: black (solid) where alpha is 128 or more, white elsewhere. A PNG and a BMP "
       "of\n"
       "one name, a damaged PNG, one of more pixels than the program loads, or a picture of "
       "another\n"
       "size than its mask stop the pack; nothing is written then.\n",
       packCommand},
      {"render",
       "qxskin render PACKAGE --time HH:MM:SS [--date YYYY-MM-DD] [--ticks N]\n"
       "                     [--animation on|off] [--clock WxH] [--backdrop 0xBBGGRR]\n"
       "                     [--button-face 0xBBGGRR] -o OUT",
       "draw the clock face of a skin package at a given time",
       "Loads PACKAGE exactly as the program does (in a temporary application folder), draws N\n"
       "frames (default 1) at the given time and date (default 2003-01-01), 50 ms apart as far as\n"
       "the animations go, and writes the composed face after the last frame. With --clock WxH it\n"
       "writes the visible surface of that size instead: the face centred on the taskbar's colour\n"
       "around the clock, unscaled and cut off where it is larger. --backdrop sets the taskbar's\n"
       "colour (default: the button-face colour, as on the classic theme), so a face can be seen\n"
       "as it sits on a dark, a light or an accent-coloured taskbar: what the skin leaves\n"
       "transparent shows it, and the skin's set for that kind of taskbar is drawn, as the\n"
       "program draws it there. --animation off draws what the program draws with animation\n"
       "switched off: no colour cycling, no animation layers. --button-face sets the system\n"
       "colour a face stands on where the taskbar's is not known (default 0xF0F0F0; red is the\n"
       "lowest byte). OUT ending in .bmp gets a 24-bit BMP"
#ifdef SV_QXSKIN_PNG_GIF
       ", .png a PNG"
#endif
       ".\n",
       renderCommand},
      {"tooltip", "qxskin tooltip YYYY-MM-DD", "print the date tooltip of a day",
       "Prints, in UTF-8, the text the program shows as the tooltip of the clock on that day,\n"
       "such as \"Среда, 1 января 2003 г.\" for 2003-01-01.\n",
       tooltipCommand},
      {"check", "qxskin check PACKAGE|DIR", "report what a skin author must fix",
       "Reads PACKAGE the way the program does and reports, one line each, what would not work\n"
       "as meant: set.txt missing or too short, a switch or mode that means nothing, a number\n"
       "field that does not parse where it is used, a missing or broken picture or mask of a\n"
       "frame that will be loaded, an image larger than the composition surface, a digit that\n"
       "reaches outside it, a version stamp other than 03000002, a member name that is never\n"
       "extracted; a picture of the set for dark or light taskbars that is damaged, of another\n"
       "size than the picture it stands in for, without one, or never asked for; and, for dark\n"
       "(32, 32, 32) and for light (243, 243, 243) taskbars where the skin has no set of its own,\n"
       "digits that stand out from what is around them by less than 3:1 (the contrast ratio of\n"
       "relative luminance), with animation on or off. Files are found regardless of case, as\n"
       "on Windows.\n"
       "A source folder DIR is checked as the package qxskin pack makes of it, and each PNG with\n"
       "partly transparent pixels is named first, with how many the mask's threshold makes solid\n"
       "and how many transparent.\n"
       "Exit status: 0 clean, 1 problems found, 2 the package cannot be read (or DIR packed).\n",
       checkCommand},
      {"new", "qxskin new DIR", "start a skin source folder",
       "Writes into DIR (new or empty) a set.txt with every field at its byte position and a\n"
       "label beside it, and placeholder bitmaps: a 48 x 16 background with its mask and the\n"
       "digits 0 to 9 with their masks, and in DIR/dark the same background and digits drawn\n"
       "for dark taskbars. qxskin pack DIR -o NAME.qxs then gives a working skin that shows\n"
       "HH:MM on every taskbar; edit the bitmaps and fields from there.\n",
       newCommand},
#ifdef SV_QXSKIN_PNG_GIF
      // giflib is there in the native build only.
      {"preview",
       "qxskin preview PACKAGE --from HH:MM:SS --seconds S [--date YYYY-MM-DD]\n"
       "       [--animation on|off] [--clock WxH] [--backdrop 0xBBGGRR] [--button-face 0xBBGGRR]\n"
       "       -o OUT.gif",
       "an animated GIF of the running face",
       "Loads PACKAGE as the program does and writes an animated GIF of the face as it would\n"
       "run from the given time on, 20 frames a second (one per tick of the render timer), for\n"
       "S seconds (1 to 600). --clock WxH shows the face centred in a clock of that size;\n"
       "--backdrop is the taskbar's colour and picks the set, as render takes it. Each\n"
       "frame has a colour table of its own; one of more than 256 colours is reduced to 3-3-2\n"
       "bits per channel.\n",
       previewCommand},
#endif
      {"watch", "qxskin watch SRC [--clock WxH] [--backdrop 0xBBGGRR] [-o FACE]",
       "pack, check and show a skin source folder on every change",
       "Packs SRC, prints what check finds and renders the face at the time of now, then does it\n"
       "again each time a file of SRC changes (a look a few times a second; one rebuild once the\n"
       "folder has stayed still for a moment, within a second of the last write). -o FACE writes\n"
       "the face there (a name ending in .bmp"
#ifdef SV_QXSKIN_PNG_GIF
       " or .png"
#endif
       "; not inside SRC), --clock WxH the face centred\n"
       "in a clock of that size, --backdrop on a taskbar of that colour (as render takes it).\n"
       "The files of SRC/dark and SRC/light are watched too. A picture that does not load, or a\n"
       "folder that does not pack, prints why and leaves the last good face in place. On\n"
       "Windows, while Sellvantorium runs, the sellvantorium.exe beside qxskin.exe shows each\n"
       "good package on the taskbar at once (sellvantorium.exe --try PACKAGE), without\n"
       "installing it. The package goes into a temporary folder, never into SRC, and is removed\n"
       "when Ctrl+C ends the watch.\n",
       watchCommand},
  };
  return list;
}

void printUsage(std::ostream& out) {
  out << "qxskin: tools for skin packages (*.qxs)\n\nUsage: qxskin COMMAND [ARGS]\n\nCommands:\n";
  for (const Command& c : commands()) {
    // Pads the name to ten columns: "unpack" gets 4 spaces and "new" gets 7, so the summaries line
    // up. Capping the length at 9 leaves at least one space after a longer name and keeps the
    // unsigned subtraction from wrapping round to a huge count.
    out << "  " << c.name << std::string(10 - std::min<std::size_t>(c.name.size(), 9), ' ')
        << c.summary << "\n";
  }
  out << "\nqxskin COMMAND --help tells more about a command.\n";
}

}  // namespace

// Bare use is an error: the usage goes to the error stream with status 1. Usage that was asked for
// goes to the output stream with status 0. Command names must match exactly, including case.
int run(Args args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    printUsage(err);
    return 1;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printUsage(out);
    return 0;
  }
  for (const Command& c : commands()) {
    if (c.name != args[0]) continue;
    // There is at least one argument here, as the empty case has returned above, so dropping the
    // first is valid; the rest may be empty.
    const Args rest = args.subspan(1);
    // Decided before the command starts, so asking for help never reads or writes a package,
    // whatever other arguments are present.
    if (wantsHelp(rest)) {
      out << "Usage: " << c.usage << "\n\n" << c.help;
      return 0;
    }
    return c.run(rest, out, err);
  }
  err << "qxskin: unknown command \"" << args[0] << "\" (see qxskin --help)\n";
  return 1;
}

}  // namespace sv::qxskin
