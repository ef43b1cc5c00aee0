#include "core/file_faults.h"

namespace sv {
namespace {

// Only the GUI thread touches files, and only tests set this.
FileFaults* installed = nullptr;

}  // namespace

FileFaults* fileFaults() {
  return installed;
}

ScopedFileFaults::ScopedFileFaults(FileFaults& faults) : previous_(installed) {
  installed = &faults;
}

ScopedFileFaults::~ScopedFileFaults() {
  installed = previous_;
}

}  // namespace sv
