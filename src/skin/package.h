// Skin packages (*.qxs): the version stamp in the fixed head, and the tag stream of member files
// that a skin load extracts into the temp catalog.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/byte_io.h"
#include "core/text_codec.h"
#include "skin/load_events.h"

namespace sv {

inline constexpr std::string_view kAcceptedStamp = "03000002";
inline constexpr std::size_t kPackageHeadSize = 36;
inline constexpr std::string_view kCountTagWord = "total_files=";
inline constexpr std::string_view kMemberTagWord = "new_file=";
inline constexpr std::size_t kTagTextLimit = 101;    // bytes of tag text read at most
inline constexpr std::size_t kTagValueLimit = 1025;  // bytes of a count, name or size, bar included

// --- Version stamp -------------------------------------------------------------------------

struct VersionCheck {
  std::string stamp;                 // the stamp characters found (fewer than 8 in a short file)
  bool matches = false;              // stamp is exactly kAcceptedStamp
  std::optional<std::uint8_t> flag;  // byte 26, when the file has one
  VersionWarning warning = VersionWarning::None;
};

// Reads the stamp from the first bytes of a package (36 are enough; fewer never match).
VersionCheck inspectVersionStamp(std::span<const std::uint8_t> head);

// Opens the package and inspects its head; a package that cannot be read has no stamp and
// asks for no warning.
VersionCheck readVersionStamp(const std::filesystem::path& packagePath);

// --- Tag stream ----------------------------------------------------------------------------

// True when a member name (bytes in the ANSI code page) is a plain file name that stays inside
// the folder it is written to and that Windows can create as an ordinary file: not empty, not
// "." or "..", no "\", "/" or ":", no control character, none of < > " | ? *, no reserved device
// name (CON, NUL, COM1, LPT1, ... with or without an extension) and no dot or blank at its end.
bool isPlainMemberName(std::string_view ansiName);

// Where the scan puts the members it finds.
class MemberSink {
 public:
  virtual ~MemberSink() = default;
  // A member with a plain name begins; returning false drops its bytes. `declaredSize` is the
  // size its tag gives; the package may hold fewer bytes.
  virtual bool beginMember(std::string_view ansiName, std::int32_t declaredSize) = 0;
  virtual void appendToMember(std::span<const std::uint8_t> bytes) = 0;
  virtual void endMember() = 0;
  // A member whose name is not plain: its bytes are read and dropped.
  virtual void droppedMember(std::string_view /*ansiName*/, std::int32_t /*declaredSize*/) {}
};

struct ScanStats {
  int members = 0;               // member tags read
  int written = 0;               // members handed to the sink and accepted
  bool endedInsideItem = false;  // the package ended inside a tag, a value or a member
};

// Runs the extraction scan over the whole stream.
ScanStats scanPackage(ByteStream& in, MemberSink& sink);

// Writes each member as a file of that name into one folder; the name is turned from the ANSI
// code page into a file name with `codec`. A later member of the same name replaces the earlier.
class FolderSink final : public MemberSink {
 public:
  FolderSink(std::filesystem::path folder, const AnsiCodec& codec)
      : folder_(std::move(folder)), codec_(codec) {}
  ~FolderSink() override;

  bool beginMember(std::string_view ansiName, std::int32_t declaredSize) override;
  void appendToMember(std::span<const std::uint8_t> bytes) override;
  void endMember() override;

 private:
  std::filesystem::path folder_;
  const AnsiCodec& codec_;
  std::optional<OutputFile> current_;
};

// --- Unpacking ------------------------------------------------------------------------------

enum class UnpackOutcome { Unpacked, ProcessEnded, Missing };

// What a package that does not exist means: the skin of the settings is gone, which ends the
// program; or a package from elsewhere (one tried out) has gone, which only its caller hears of.
enum class WhenMissing : std::uint8_t { EndTheProgram, TellTheCaller };

// Reports a VersionMismatch when the package's stamp is not the accepted one.
void checkSkinVersion(const std::filesystem::path& packagePath, LoadEventHost& host);

// Prepares the temp catalog of `appFolder` and extracts every member of the package into it.
// A package that does not exist is reported (PackageMissing), the settings file is deleted, and
// the process ends (ProcessEnd); with TellTheCaller nothing is reported or deleted and the
// outcome is Missing.
UnpackOutcome unpackSkinPackage(const std::filesystem::path& appFolder,
                                const std::filesystem::path& packagePath, const AnsiCodec& codec,
                                LoadEventHost& host,
                                WhenMissing whenMissing = WhenMissing::EndTheProgram);

}  // namespace sv
