// The faces of every taskbar: placing them, keeping them in step with the shell, and showing the
// one composed face on each.
#include "app/taskbar_faces.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/shell_watch.h"
#include "overlay/backdrop.h"
#include "overlay/render_frame.h"

namespace sv {

namespace {

// The size of a rectangle, 0 on a side that is empty or inverted; none for no rectangle.
std::optional<Size> sizeOf(const std::optional<ScreenRect>& r) {
  if (!r) return std::nullopt;
  // The subtraction is done in 64 bits so that far-apart coordinates cannot overflow, and the
  // clamp makes an inverted side 0: left 100 and right 40 give -60, hence a width of 0.
  const std::int64_t w = std::int64_t{r->right} - r->left;
  const std::int64_t h = std::int64_t{r->bottom} - r->top;
  const auto side = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
  };
  return Size{side(w), side(h)};
}

BackdropRect backdropRectOf(const ScreenRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

std::optional<TaskbarColour> BackdropMemory::colour(NativeWindow taskbar) const {
  for (const auto& [t, c] : colours_) {
    if (t == taskbar) return c;
  }
  return std::nullopt;
}

void BackdropMemory::store(NativeWindow taskbar, TaskbarColour colour) {
  for (auto& [t, c] : colours_) {
    if (t == taskbar) {
      c = colour;
      return;
    }
  }
  colours_.emplace_back(taskbar, colour);
}

// ShellWatch::locate calls this with the taskbars it has just found, so the colour of a taskbar
// that went goes with it.
void BackdropMemory::keepOnly(const std::vector<NativeWindow>& taskbars) {
  std::erase_if(colours_, [&](const auto& entry) {
    return std::ranges::find(taskbars, entry.first) == taskbars.end();
  });
}

TaskbarFaces::TaskbarFaces(Toolkit& toolkit, OverlayEvents& events)
    : toolkit_(toolkit), events_(events) {}

TaskbarFaces::~TaskbarFaces() = default;

// Puts the face at index 0, which the rest of the class relies on: follow() gives that index the
// primary placement and never closes it, and the loops that start at 1 pass over it. The window
// and bitmap stay the caller's. Only their addresses are kept, so both must outlive the face.
void TaskbarFaces::adoptPrimary(OverlayWindow& window, Bitmap& picTime, const FacePlace& place,
                                NativeWindow taskbar) {
  auto face = std::make_unique<Face>();
  face->taskbar = taskbar;
  face->window = &window;
  face->picTime = &picTime;
  face->place = place;
  faces_.insert(faces_.begin(), std::move(face));
}

std::unique_ptr<TaskbarFaces::Face> TaskbarFaces::makeFace(NativeWindow taskbar) {
  auto face = std::make_unique<Face>();
  face->taskbar = taskbar;
  face->owned = toolkit_.createOverlayWindow(events_);
  face->window = face->owned.get();
  // This points into the Face itself, so a Face must keep its address. The list holds pointers to
  // faces, which lets it grow and shrink without moving one.
  face->picTime = &face->ownPicTime;
  // The setters reach only the faces that exist when they run, so a face made later gets the kept
  // texts here.
  if (!tooltip_.empty()) {
    face->window->setTooltip(tooltip_);
    face->window->setAccessibleHelp(tooltip_);
  }
  if (!name_.empty()) face->window->setAccessibleName(name_);
  return face;
}

void TaskbarFaces::follow(const std::vector<TaskbarPlacement>& placements, Shell& shell,
                          const BackdropMemory* memory) {
  if (faces_.empty()) return;
  placeFace(*faces_[0], primaryPlacement(placements), shell);

  std::vector<bool> kept(faces_.size(), false);
  kept[0] = true;
  for (const TaskbarPlacement& p : placements) {
    if (p.kind == TaskbarKind::Primary || faceHostOf(p.method) == FaceHost::NoFace) continue;
    std::size_t i = 1;
    while (i < faces_.size() && (kept[i] || faces_[i]->taskbar != p.taskbar)) ++i;
    if (i == faces_.size()) {
      faces_.push_back(makeFace(p.taskbar));
      kept.push_back(false);
    }
    kept[i] = true;
    placeFace(*faces_[i], &p, shell);
  }
  if (memory) {
    for (const auto& f : faces_) {
      if (f->backdrop || !f->taskbar) continue;
      if (const auto known = memory->colour(f->taskbar)) {
        f->backdrop = known->colour;
        f->tone = known->tone;
      }
    }
  }
  for (std::size_t i = faces_.size(); i-- > 1;) {
    if (kept[i]) continue;
    faces_[i]->window->close();
    retired_.push_back(std::move(faces_[i]));
    faces_.erase(faces_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Records what the placement rests on, for stale() to compare later. Without a placement the basis
// names no taskbar, and stale() passes over it.
TaskbarFaces::Basis TaskbarFaces::basisOf(const TaskbarPlacement* placement, Shell& shell) {
  Basis b;
  if (!placement) return b;
  WindowTree& tree = shell.windowTree();
  b.taskbar = placement->taskbar;
  b.taskbarRect = tree.windowRect(b.taskbar);
  b.taskbarVisible = tree.visible(b.taskbar);
  b.taskbarTopMost = tree.topMost(b.taskbar);
  b.dpi = tree.dpi(b.taskbar);
  b.fullscreen = shell.fullscreenState(b.taskbar);
  b.clock = placement->clockWindow;
  if (b.clock) b.clockRect = tree.windowRect(b.clock);
  return b;
}

// Reads the same values again as basisOf() and stops at the first difference. It changes nothing:
// the basis is renewed only when the face is placed again.
bool TaskbarFaces::stale(Shell& shell) const {
  WindowTree& tree = shell.windowTree();
  for (const auto& f : faces_) {
    const Basis& b = f->basis;
    if (!b.taskbar) continue;
    if (tree.windowRect(b.taskbar) != b.taskbarRect ||
        tree.visible(b.taskbar) != b.taskbarVisible ||
        tree.topMost(b.taskbar) != b.taskbarTopMost || tree.dpi(b.taskbar) != b.dpi ||
        shell.fullscreenState(b.taskbar) != b.fullscreen) {
      return true;
    }
    if (b.clock && tree.windowRect(b.clock) != b.clockRect) return true;
  }
  return false;
}

void TaskbarFaces::keepAbove() {
  for (const auto& f : faces_) {
    if (f->shownNow && f->place.host == FaceHost::TopLevel) f->window->keepAbove(f->taskbar);
  }
}

// Renews the basis, works out the wanted place and the hidden flag, and touches the window only
// when the place differs from the present one. Visibility is applied last, so a face that is about
// to show already has its new place.
void TaskbarFaces::placeFace(Face& face, const TaskbarPlacement* placement, Shell& shell) {
  face.basis = basisOf(placement, shell);
  const FaceHost host = placement ? faceHostOf(placement->method) : FaceHost::NoFace;
  std::optional<FacePlace> want;
  if (host == FaceHost::ChildOfClock) {
    // The join takes the clock window's own size, as the load's join does, whatever part of it
    // lies on the taskbar; a clock whose rectangle cannot be read is left as it stands.
    if (const auto size = sizeOf(toolkit_.windowRect(placement->clockWindow))) {
      want = FacePlace{host, placement->clockWindow, ScreenRect{}, *size};
    }
    // A joined face shows and hides with its taskbar by itself.
    face.hidden = false;
  } else if (host == FaceHost::TopLevel) {
    want = FacePlace{host, 0, placement->clockRect, *sizeOf(placement->clockRect)};
    face.hidden = faceHiddenForFullscreen(host, placement->topMost,
                                          shell.fullscreenState(placement->taskbar));
  } else if (face.place.host == FaceHost::TopLevel) {
    // Its taskbar went: nothing is left to cover. A joined face went with its clock, and a window
    // the load left without a clock stays as the load left it.
    face.hidden = true;
  }
  if (placement) face.taskbar = placement->taskbar;
  // Taken on every placement, even when the place is the same, because the dpi can change while
  // the rectangle does not. presentToOthers() then sees another scale than the one drawn.
  if (want) face.scale = faceScale(placement->dpi, want->size, faceSize_);
  // The picture is resized and blackened only for a new place, so a follow that finds nothing
  // moved leaves what the face shows.
  if (want && face.place != *want) {
    if (want->host == FaceHost::ChildOfClock) {
      face.window->joinClock(want->clock, want->size);
    } else {
      face.window->coverRect(want->rect);
    }
    face.window->setPicTimeLeft(0);
    face.window->setPicTimeTop(0);
    face.window->setPicTimeHeight(want->size.height);
    face.window->setPicTimeWidth(want->size.width);
    face.picTime->resize(want->size.width, want->size.height);
    face.picTime->fill(kBlack);
    face.place = *want;
  }
  applyVisibility(face);
}

// Does nothing until show() has run and again after close(); until then placeFace() only records
// `hidden`. The window is shown or hidden only on a change of state, but a top-most face is raised
// on every call.
void TaskbarFaces::applyVisibility(Face& face) {
  if (!shown_) return;
  if (face.hidden) {
    if (face.shownNow) face.window->hide();
    face.shownNow = false;
    return;
  }
  if (!face.shownNow) face.window->show();
  face.shownNow = true;
  // The shell raises its taskbar when it is clicked, and the top-most face must stay above it.
  if (face.place.host == FaceHost::TopLevel) face.window->keepAbove(face.taskbar);
}

void TaskbarFaces::presentToOthers(std::span<const LookComposition> compositions,
                                   const LoadedSkin& skin) {
  for (std::size_t i = 1; i < faces_.size(); ++i) {
    Face& f = *faces_[i];
    if (f.hidden || f.picTime->empty()) continue;
    const FaceLook want = look(i, skin);
    const auto shown = std::ranges::find_if(
        compositions, [&want](const LookComposition& c) { return c.look == want && c.composed; });
    if (shown == compositions.end()) continue;
    const Face::Drawn drawn{shown->composed, want.ground, f.scale, f.picTime->size()};
    if (!shown->drawn && !f.presenter.stale() && f.drawn == drawn) continue;
    presentComposed(*shown->composed, want.ground, *f.picTime, f.scale);
    f.drawn = drawn;
    f.presenter.present(*f.window, *f.picTime);
  }
}

void TaskbarFaces::setButtonFace(Pixel colour) {
  if (colour == buttonFace_) return;
  buttonFace_ = colour;
  buttonFaceTone_ = taskbarTone(colour);
}

FaceLook TaskbarFaces::look(std::size_t i, const LoadedSkin& skin) const {
  const Face& f = *faces_[i];
  if (!f.backdrop) return FaceLook{buttonFace_, &skin.imagesFor(buttonFaceTone_)};
  return FaceLook{*f.backdrop, &skin.imagesFor(f.tone.value_or(taskbarTone(*f.backdrop)))};
}

// A joined face has an empty rectangle in its place, so the clock's rectangle from the basis
// stands for it; there is no value when that could not be read.
std::optional<ScreenRect> TaskbarFaces::screenRectOf(const Face& face) {
  switch (face.place.host) {
    case FaceHost::ChildOfClock:
      return face.basis.clockRect;
    case FaceHost::TopLevel:
      return face.place.rect;
    case FaceHost::NoFace:
      break;
  }
  return std::nullopt;
}

bool TaskbarFaces::lookAtBackdrops(Shell& shell, BackdropMemory& memory) {
  // Every face of ours is left out of every read: a face may stand beside another's clock.
  // The list and the read keep their storage from one look to the next.
  ownRects_.clear();
  for (const auto& f : faces_) {
    if (const std::optional<ScreenRect> r = screenRectOf(*f)) {
      ownRects_.push_back(backdropRectOf(*r));
    }
  }
  WindowTree& tree = shell.windowTree();
  bool changed = false;
  for (const auto& f : faces_) {
    const Basis& b = f->basis;
    const std::optional<ScreenRect> rect = screenRectOf(*f);
    if (f->hidden || !b.taskbar || !b.taskbarRect || !rect) continue;
    BackdropSite site{backdropRectOf(*rect), backdropRectOf(*b.taskbarRect), std::nullopt};
    if (const auto monitor = tree.monitorRect(b.taskbar)) site.monitor = backdropRectOf(*monitor);
    const std::optional<BackdropRect> area = backdropReadRect(site);
    if (!area) continue;
    if (!shell.readScreen(ScreenRect{area->left, area->top, area->right, area->bottom},
                          screenRead_)) {
      continue;
    }
    const std::optional<Pixel> colour = pickBackdropColour(screenRead_, *area, site, ownRects_);
    if (!colour) continue;
    // The kind goes with the colour: a face keeps its set until the colour is clearly of the
    // other kind.
    const TaskbarTone tone = taskbarTone(*colour, f->tone);
    memory.store(b.taskbar, TaskbarColour{*colour, tone});
    if (f->backdrop != colour || f->tone != tone) {
      f->backdrop = colour;
      f->tone = tone;
      changed = true;
    }
  }
  return changed;
}

void TaskbarFaces::repaintNeeded() {
  for (std::size_t i = 1; i < faces_.size(); ++i) faces_[i]->presenter.repaintNeeded();
}

// Goes by the `hidden` flag and not by what is on the screen, so it can be true before show() has
// run.
bool TaskbarFaces::anyVisible() const {
  return std::ranges::any_of(faces_, [](const auto& f) { return !f->hidden; });
}

void TaskbarFaces::show() {
  // Must be set before the loop, as applyVisibility() returns at once without it.
  shown_ = true;
  for (const auto& f : faces_) applyVisibility(*f);
}

void TaskbarFaces::close() {
  // Cleared so that a later placement does not show a closed window again. The primary window is
  // left to its owner.
  shown_ = false;
  for (std::size_t i = 1; i < faces_.size(); ++i) faces_[i]->window->close();
}

void TaskbarFaces::setTooltip(std::string_view dateText) {
  tooltip_ = dateText;
  for (const auto& f : faces_) {
    f->window->setTooltip(tooltip_);
    f->window->setAccessibleHelp(tooltip_);
  }
}

void TaskbarFaces::setAccessibleName(std::string_view timeText) {
  name_ = timeText;
  for (const auto& f : faces_) f->window->setAccessibleName(name_);
}

}  // namespace sv
