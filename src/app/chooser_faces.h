// The faces beside the names of the chooser: each package's face as it would show on the primary
// taskbar now, on that taskbar's colour and in the skin's set of pictures for that kind of
// taskbar, at its DPI's whole factor, animated or still as the check box says, on a picture the
// size of the primary clock.
//
// Faces are made as their rows come into view, a few at a time between the window's messages, so
// the chooser opens at once whatever the number of packages. A package is read into memory and
// loaded from there (skin/skin_members.h): nothing is written, the temp catalog is left to the
// clock's own load, and no message box comes; a package that cannot be loaded gets a mark, and one
// larger than a face may take here another (the clock loads it all the same). The
// faces in view are live, composed by the program's own renderFrame at the ticks at which they can
// change; a face that leaves the view keeps its last picture and gives its skin back. Everything
// held stays within a budget: past it the faces out of view go first, then the faces in view stop
// being live and keep their pictures. When the chooser closes, all of it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/clock.h"
#include "core/text_codec.h"
#include "overlay/next_change.h"
#include "overlay/render_frame.h"
#include "skin/load_skin.h"
#include "ui/toolkit.h"

namespace sv {

// How every face of the chooser is shown: as the primary taskbar would show it now.
struct FaceConditions {
  Size clock{72, 24};   // the primary clock in pixels: every face's picture is this size
  int taskbarDpi = 96;  // its taskbar's, for the face's whole factor
  // The ground a face is composed on: the taskbar's colour around its clock (the button face
  // while that is not known); and the kind of that taskbar, whose set of pictures faces show.
  Pixel ground = 0;
  TaskbarTone tone = TaskbarTone::Light;
  bool animation = true;  // the check box "Анимация"
  friend bool operator==(const FaceConditions&, const FaceConditions&) = default;
};

// What the faces may hold together (skins and pictures), and what one package may take while it
// is read and loaded: its members kept in memory, and its decoded pictures.
inline constexpr std::size_t kChooserFacesBudgetBytes = std::size_t{8} << 20;
inline constexpr std::size_t kChooserPackageBytes = std::size_t{4} << 20;
inline constexpr std::size_t kChooserPictureBytes = std::size_t{4} << 20;

// The largest whole factor 1 / d by which a face of `faceHeight` pixels is shown where a row
// allows `rowHeight`: 1 when it fits, else the smallest d that makes it fit (each pixel of the
// face shown is one pixel of the picture, every d-th).
int faceDivisor(int faceHeight, int rowHeight);
// Every `divisor`-th pixel of `picture`, across and down, into `out` (whole pixels only).
void shrinkWhole(const Bitmap& picture, int divisor, Bitmap& out);

class ChooserFaces final : public ChooserFaceSource {
 public:
  struct Environment {
    std::filesystem::path skinsFolder;
    const AnsiCodec& codec;
    const Clock& clock;
    std::size_t budgetBytes = kChooserFacesBudgetBytes;
  };
  enum class RowState : std::uint8_t {
    NotMade,
    Live,        // its skin is held and it follows the time
    Still,       // its last picture only
    Unloadable,  // no face: the package cannot be loaded
    TooLarge,    // no face: its members or pictures are more than one face may take here
  };

  ChooserFaces(Environment env, std::vector<std::string> names, const FaceConditions& conditions);
  ~ChooserFaces() override;
  ChooserFaces(const ChooserFaces&) = delete;
  ChooserFaces& operator=(const ChooserFaces&) = delete;

  Size faceSize() const override { return conditions_.clock; }
  ChooserFace face(int index) const override;

  // The rows that can be seen now, both included (clamped to the rows there are). Faces that
  // leave the view stop being live.
  void setRowsInView(int first, int last);
  // Whether a row in view waits for its face (or for its face to become live).
  bool wantsMaking() const;
  // Makes the face of the first row in view that waits, composed at `nowMs` of the monotonic
  // clock; returns its row, or none when no row waits.
  std::optional<int> makeNext(std::int64_t nowMs);

  // The live faces composed again where the time has come for them to change; returns the rows
  // whose pictures changed.
  std::vector<int> tick(std::int64_t nowMs);
  // Milliseconds from `nowMs` to the next tick at which a live face may change; none when no
  // face in view is live.
  std::optional<std::int64_t> msUntilChange(std::int64_t nowMs) const;

  // Other conditions (the check box, the taskbar's colour, its clock or DPI): the live faces are
  // composed anew now (`nowMs`), the other pictures are made again as they come into view.
  // False when nothing differs.
  bool setConditions(const FaceConditions& conditions, std::int64_t nowMs);
  const FaceConditions& conditions() const { return conditions_; }

  std::size_t rowCount() const { return rows_.size(); }
  RowState state(int index) const;
  // What the faces hold now, in bytes of pixels (skins, surfaces, pictures).
  std::size_t bytes() const;
  std::size_t liveCount() const;

 private:
  struct Live;
  struct Row {
    RowState state = RowState::NotMade;
    std::unique_ptr<Live> live;
    Bitmap still;
    bool liveRefused = false;  // the budget could not take it live while it was in view
    std::uint64_t lastSeen = 0;
  };

  bool inView(std::size_t i) const;
  bool waits(const Row& row) const;
  // Reads and loads the package of row `i`; null when it cannot be, with the reason in `state`.
  std::unique_ptr<Live> load(std::size_t i, RowState& state) const;
  // One tick of a live face: the counters brought on, the frame composed. True when its picture
  // changed.
  bool compose(Live& live, std::int64_t tick, std::int64_t nowMs);
  void prepare(Live& live) const;
  void makeStill(Row& row);
  static std::size_t bytesOf(const Row& row);
  // Gives back what is over the budget, keeping `keep` as it is.
  void keepWithinBudget(std::size_t keep);

  Environment env_;
  std::vector<std::string> names_;
  FaceConditions conditions_;
  std::vector<Row> rows_;
  int first_ = 0, last_ = -1;
  std::uint64_t views_ = 0;
  TickGrid grid_;
  SplitMixRandom random_;
};

}  // namespace sv
