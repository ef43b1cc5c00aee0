// The face windows of frmView, one for each taskbar with a clock. The face of the primary taskbar
// is frmView's own window, which the load joins to the clock; every other taskbar gets a window
// of its own, made, placed again and closed here as the shell changes. Each face has its own
// picTime, sized to its clock, and shows the one face that each tick composes; each opens the
// menu on a right click and has the date tooltip, the time as its accessible name and the date
// as its help text. A top-level face hides while a fullscreen program covers its monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/frame_presenter.h"
#include "app/taskbar_locator.h"
#include "core/bitmap.h"
#include "overlay/backdrop.h"
#include "skin/load_skin.h"
#include "skin/taskbar_tone.h"
#include "ui/toolkit.h"

namespace sv {

// What a taskbar was last seen to show around its clock, and the kind that made it for the face
// there (skin/taskbar_tone.h).
struct TaskbarColour {
  Pixel colour = 0;
  TaskbarTone tone = TaskbarTone::Light;
  friend bool operator==(const TaskbarColour&, const TaskbarColour&) = default;
};

// The colours that the taskbars were last seen to show around their clocks, for the whole run:
// a face made anew (a change of skin, a taskbar that comes back) starts in its taskbar's colour
// and with its kind's set instead of the button-face colour.
class BackdropMemory {
 public:
  std::optional<TaskbarColour> colour(NativeWindow taskbar) const;
  void store(NativeWindow taskbar, TaskbarColour colour);
  // Forgets the taskbars that are not among `taskbars`.
  void keepOnly(const std::vector<NativeWindow>& taskbars);

 private:
  std::vector<std::pair<NativeWindow, TaskbarColour>> colours_;
};

// What a face shows: the ground it is composed on (its taskbar's colour, or the button face
// while that is not known) and the skin's pictures for its taskbar's kind. Faces of one look
// show one composition.
struct FaceLook {
  Pixel ground = 0;
  const SkinImages* images = nullptr;
  friend bool operator==(const FaceLook&, const FaceLook&) = default;
};

// A tick composed for one look.
struct LookComposition {
  FaceLook look;
  const Bitmap* composed = nullptr;  // the composition surface that holds it
  bool drawn = false;                // its pixels changed since the faces were last given it
};

// How a face window stands now.
struct FacePlace {
  FaceHost host = FaceHost::NoFace;
  NativeWindow clock = 0;  // ChildOfClock: the clock window it is a child of
  ScreenRect rect;         // TopLevel: the screen rectangle it covers
  Size size;               // its size in pixels
  friend bool operator==(const FacePlace&, const FacePlace&) = default;
};

class TaskbarFaces {
 public:
  TaskbarFaces(Toolkit& toolkit, OverlayEvents& events);
  ~TaskbarFaces();
  TaskbarFaces(const TaskbarFaces&) = delete;
  TaskbarFaces& operator=(const TaskbarFaces&) = delete;

  // frmView's own window as the face of the primary taskbar, standing as the load left it;
  // `picTime` is its visible surface, which renderFrame fills.
  void adoptPrimary(OverlayWindow& window, Bitmap& picTime, const FacePlace& place,
                    NativeWindow taskbar);

  // Brings the faces in line with the locator's `placements`: a face whose clock moved or changed
  // size is placed again (a joined face stays the clock's child and takes its new size), a
  // taskbar that came gets a face and the face of one that went is closed; a top-level face hides
  // while a fullscreen program covers its taskbar's monitor, or while its taskbar is gone, and
  // comes back above the taskbar after.
  // A face that comes takes its taskbar's colour from `memory`, where it is known.
  void follow(const std::vector<TaskbarPlacement>& placements, Shell& shell,
              const BackdropMemory* memory = nullptr);
  // Whether anything a face rests on differs from what the last follow saw: its taskbar's
  // rectangle, visibility, top-most flag or DPI, its monitor's fullscreen state, its clock window's
  // rectangle. Allocates nothing.
  bool stale(Shell& shell) const;
  // Puts every shown top-level face back above its taskbar where the taskbar came above it.
  void keepAbove();

  // The size of the composed face, which each face is scaled for (faceScale, by its taskbar's
  // DPI and its clock's size); follow() applies it.
  void setFaceSize(Size face) { faceSize_ = face; }
  // Onto every face but frmView's own (renderFrame presents that one), the composition of its
  // look of `skin` among `compositions`, at its own scale, on its own ground; a face whose
  // picture did not change (its composition not drawn, its scale and picTime as they were) is
  // not presented again.
  void presentToOthers(std::span<const LookComposition> compositions, const LoadedSkin& skin);

  // The colour of a face whose taskbar's colour is not known: the button face. Its kind is
  // worked out when it changes.
  void setButtonFace(Pixel colour);
  // What face `i` shows of `skin`: its ground and the set of its taskbar's kind.
  FaceLook look(std::size_t i, const LoadedSkin& skin) const;

  // Reads, for every face that can be seen, the colour its taskbar shows around its clock
  // (overlay/backdrop.h), and its kind, and keeps both in `memory`; a face whose read gives
  // nothing keeps the colour it had. True when a face's colour or kind changed: it shows another
  // look now.
  bool lookAtBackdrops(Shell& shell, BackdropMemory& memory);
  // What face `i` shows around the composed face: its taskbar's colour, none while not known.
  std::optional<Pixel> backdrop(std::size_t i) const { return faces_[i]->backdrop; }
  // The kind of face `i`'s taskbar, none while its colour is not known.
  std::optional<TaskbarTone> tone(std::size_t i) const { return faces_[i]->tone; }
  // The windows of the other faces may have lost their pictures: each is presented afresh.
  void repaintNeeded();
  // Whether any face can be seen: false while a fullscreen program, or a taskbar that went,
  // hides every one.
  bool anyVisible() const;

  // Shows every face that is not hidden; from then on a new face is shown as it comes.
  void show();
  // Closes the windows of the other faces; frmView closes its own.
  void close();

  // The date tooltip and help text, and the accessible name, of every face (and of those to come).
  void setTooltip(std::string_view dateText);
  void setAccessibleName(std::string_view timeText);

  // What tests and the leak check look at.
  std::size_t count() const { return faces_.size(); }
  const FacePlace& place(std::size_t i) const { return faces_[i]->place; }
  NativeWindow taskbar(std::size_t i) const { return faces_[i]->taskbar; }
  bool hidden(std::size_t i) const { return faces_[i]->hidden; }
  int scale(std::size_t i) const { return faces_[i]->scale; }
  std::int64_t framesPresented(std::size_t i) const {
    return faces_[i]->presenter.framesPresented();
  }
  const OverlayWindow& window(std::size_t i) const { return *faces_[i]->window; }

 private:
  // What a face's place was decided from, as the shell's tree reads it.
  struct Basis {
    NativeWindow taskbar = 0;  // 0: none, nothing to compare
    std::optional<ScreenRect> taskbarRect;
    bool taskbarVisible = false;
    bool taskbarTopMost = false;
    int dpi = 0;  // the taskbar's, which the face's scale follows
    FullscreenState fullscreen = FullscreenState::None;
    NativeWindow clock = 0;
    std::optional<ScreenRect> clockRect;
    friend bool operator==(const Basis&, const Basis&) = default;
  };
  static Basis basisOf(const TaskbarPlacement* placement, Shell& shell);

  struct Face {
    NativeWindow taskbar = 0;
    OverlayWindow* window = nullptr;
    std::unique_ptr<OverlayWindow> owned;  // null for frmView's own window
    Bitmap ownPicTime;
    Bitmap* picTime = nullptr;
    FacePlace place;
    Basis basis;
    bool hidden = false;            // for a fullscreen program, or a taskbar that is gone
    int scale = 1;                  // the face's whole factor on this clock
    FramePresenter presenter;       // the other faces' own; frmView presents its window itself
    bool shownNow = false;          // what show() or hide() was last called for
    std::optional<Pixel> backdrop;  // its taskbar's colour around the clock, once read
    std::optional<TaskbarTone> tone;  // its taskbar's kind, with that colour
    // How picTime was last drawn (the other faces'): from which composition, on which ground,
    // at which scale, at which size; none before the first frame.
    struct Drawn {
      const Bitmap* composed;
      Pixel ground;
      int scale;
      Size size;
      friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    std::optional<Drawn> drawn;
  };
  // The rectangle of the screen that a face covers; none where it is not known.
  static std::optional<ScreenRect> screenRectOf(const Face& face);

  void placeFace(Face& face, const TaskbarPlacement* placement, Shell& shell);
  void applyVisibility(Face& face);
  std::unique_ptr<Face> makeFace(NativeWindow taskbar);

  Toolkit& toolkit_;
  OverlayEvents& events_;
  std::vector<std::unique_ptr<Face>> faces_;  // frmView's own first
  // Closed faces: a face may go while a handler of its own window runs (the menu's loop), so the
  // object stays until this set goes.
  std::vector<std::unique_ptr<Face>> retired_;
  bool shown_ = false;
  Size faceSize_;
  Pixel buttonFace_ = 0;
  TaskbarTone buttonFaceTone_ = taskbarTone(0);
  std::string tooltip_;
  std::string name_;
  // Kept from one look at the backdrops to the next.
  std::vector<BackdropRect> ownRects_;
  Bitmap screenRead_;
};

}  // namespace sv
