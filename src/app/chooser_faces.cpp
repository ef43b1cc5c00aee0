/*
 * Keeps one row per package and moves each between having no face, a live face and a still
 * picture. setRowsInView comes first, since the range starts empty; makeNext then loads one
 * waiting row per call, composes it and frees whatever exceeds the budget. After that, tick
 * composes the live rows that are due, and msUntilChange says how long the caller can wait. All
 * rows share one tick grid, whose origin is the time of the first makeNext, so tick returns
 * nothing before it.
 */
#include "app/chooser_faces.h"

#include <algorithm>
#include <limits>

#include "core/paths.h"
#include "skin/skin_members.h"

namespace sv {

// Rounds the quotient up so that the shrunken face still fits: 50 pixels in a row of 24 give (50 +
// 23) / 24 = 3, while 48 give 2. A row height of zero or less returns 1 before the division.
int faceDivisor(int faceHeight, int rowHeight) {
  if (faceHeight <= rowHeight || rowHeight <= 0) return 1;
  return (faceHeight + rowHeight - 1) / rowHeight;
}

// The size is rounded up, so a partial block at the edge still yields a pixel. With a width of 10
// and a divisor of 4, three columns are read, at x = 2, 6 and 9, the last one held back from 10 by
// the clamp.
void shrinkWhole(const Bitmap& picture, int divisor, Bitmap& out) {
  const int d = std::max(divisor, 1);
  const int w = (picture.width() + d - 1) / d, h = (picture.height() + d - 1) / d;
  if (out.width() != w || out.height() != h) out.resize(w, h);
  // The pixel at the middle of each d x d block (or of what the edge leaves of one).
  for (int y = 0; y < h; ++y) {
    const int sy = std::min(y * d + d / 2, picture.height() - 1);
    for (int x = 0; x < w; ++x) {
      out.set(x, y, picture.at(std::min(x * d + d / 2, picture.width() - 1), sy));
    }
  }
}

// Each live face has its own counters in `state`, so faces advance independently of each other and
// of the clock's own skin.
struct ChooserFaces::Live {
  SkinState state;
  LoadedSkin skin;
  OverlaySurfaces surfaces;
  int scale = 1;
  std::int64_t lastTick = -1;  // the tick composed last
  std::int64_t nextTick = 0;   // the first tick at which it may change
  std::size_t skinBytes = 0;   // of its pictures
};

namespace {

std::size_t pictureBytes(const ImageHolder& h) {
  return h ? h->pixels().size_bytes() : 0;
}

std::size_t imageBytes(const SkinImages& i) {
  std::size_t n = pictureBytes(i.backPic) + pictureBytes(i.backMask);
  for (std::size_t d = 0; d < i.minNumberPic.size(); ++d) {
    n += pictureBytes(i.minNumberPic[d]) + pictureBytes(i.minNumberMask[d]);
  }
  for (const auto* group : {&i.upAniPic, &i.upAniMask, &i.downAniPic, &i.downAniMask, &i.hAniPic,
                            &i.hAniMask, &i.mAniPic, &i.mAniMask, &i.sAniPic, &i.sAniMask}) {
    for (const ImageHolder& h : *group) n += pictureBytes(h);
  }
  return n;
}

}  // namespace

ChooserFaces::ChooserFaces(Environment env, std::vector<std::string> names,
                           const FaceConditions& conditions)
    : env_(std::move(env)), names_(std::move(names)), conditions_(conditions) {
  rows_.resize(names_.size());
  // The lowest value marks a grid without an origin; makeNext, tick and setConditions all test for
  // it.
  grid_.originMs = std::numeric_limits<std::int64_t>::min();
}

ChooserFaces::~ChooserFaces() = default;

// The picture pointer leads into the row itself. Making the row still, dropping it or loading it
// anew invalidates the pointer, so fetch it again after such calls instead of keeping it.
ChooserFace ChooserFaces::face(int index) const {
  ChooserFace f;
  f.ground = conditions_.ground;
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return f;
  const Row& row = rows_[static_cast<std::size_t>(index)];
  switch (row.state) {
    case RowState::Live:
      f.kind = ChooserFace::Kind::Picture;
      f.picture = &row.live->surfaces.picTime;
      break;
    case RowState::Still:
      f.kind = ChooserFace::Kind::Picture;
      f.picture = &row.still;
      break;
    case RowState::Unloadable:
      f.kind = ChooserFace::Kind::Unloadable;
      break;
    case RowState::TooLarge:
      f.kind = ChooserFace::Kind::TooLarge;
      break;
    case RowState::NotMade:
      break;
  }
  return f;
}

bool ChooserFaces::inView(std::size_t i) const {
  return static_cast<int>(i) >= first_ && static_cast<int>(i) <= last_;
}

// Unloadable and TooLarge rows never wait, so a package that failed is not read again while this
// object lives.
bool ChooserFaces::waits(const Row& row) const {
  return row.state == RowState::NotMade || (row.state == RowState::Still && !row.liveRefused);
}

void ChooserFaces::setRowsInView(int first, int last) {
  const int n = static_cast<int>(rows_.size());
  first = std::clamp(first, 0, n);
  last = std::clamp(last, -1, n - 1);
  ++views_;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    const bool now = static_cast<int>(i) >= first && static_cast<int>(i) <= last;
    if (now) {
      row.lastSeen = views_;
      // Each call gives a row the budget had refused one more chance to become live.
      row.liveRefused = false;
    } else if (row.state == RowState::Live) {
      // Out of view: its picture stays, its skin goes.
      makeStill(row);
    }
  }
  first_ = first;
  last_ = last;
}

bool ChooserFaces::wantsMaking() const {
  for (int i = std::max(first_, 0); i <= last_; ++i) {
    if (waits(rows_[static_cast<std::size_t>(i)])) return true;
  }
  return false;
}

// `state` is set to the reason for a refusal ahead of each check, so every early return already
// carries the right one.
std::unique_ptr<ChooserFaces::Live> ChooserFaces::load(std::size_t i, RowState& state) const {
  MemberCatalog::Reading read = MemberCatalog::read(env_.skinsFolder / pathFromUtf8(names_[i]),
                                                    env_.codec, kChooserPackageBytes);
  state = RowState::TooLarge;
  if (read.outcome == MemberCatalog::Outcome::TooLarge) return nullptr;
  // No package (gone since the list was read, a folder, unreadable), or one without settings
  // (which an install refuses too).
  state = RowState::Unloadable;
  if (read.outcome != MemberCatalog::Outcome::Read || !read.catalog.holdsSettings()) {
    return nullptr;
  }
  auto live = std::make_unique<Live>();
  const MembersLoad l = loadSkinMembers(
      read.catalog, ImageLimits{kChooserPictureBytes, kMaxBmpPixels}, live->state, live->skin);
  state = RowState::TooLarge;
  if (l.budgetSpent) return nullptr;
  state = RowState::Live;
  live->skinBytes = imageBytes(live->skin.images);
  return live;
}

void ChooserFaces::prepare(Live& live) const {
  prepareSurfaces(live.surfaces, live.skin.compositionSize, conditions_.clock);
  live.scale = faceScale(conditions_.taskbarDpi, conditions_.clock, live.skin.compositionSize);
  // Composed at the next tick, whatever the rule said.
  live.nextTick = live.lastTick + 1;
}

bool ChooserFaces::compose(Live& live, std::int64_t tick, std::int64_t nowMs) {
  const bool animation = conditions_.animation;
  // Ticks that passed without a frame still move the counters. If tick 10 was composed last and 15
  // is due, 4 are made up for here and the fifth belongs to the frame below. A new face, with
  // lastTick at -1, has nothing to make up.
  if (live.lastTick >= 0 && tick - live.lastTick > 1) {
    advanceCounters(live.state, animation, tick - live.lastTick - 1);
  }
  live.lastTick = tick;
  // The time is read once, so the frame and the forecast of its next change agree even if a second
  // passes in between.
  const FixedClock clock(env_.clock.now());
  const bool drawn =
      renderFrame(FrameInputs{live.state, live.skin.imagesFor(conditions_.tone), animation, clock,
                              random_, conditions_.ground, live.scale},
                  live.surfaces);
  // Must follow renderFrame: the forecast uses the counters and surfaces as that frame left them.
  live.nextTick = nextChangeTick(ComposedTick{live.state, animation, live.surfaces.scratchCarried,
                                              clock.now(), nowMs, tick, grid_});
  return drawn;
}

void ChooserFaces::makeStill(Row& row) {
  if (row.state != RowState::Live) return;
  // The picture has to be moved out before the reset, which destroys the surfaces that own it.
  row.still = std::move(row.live->surfaces.picTime);
  row.live.reset();
  row.state = RowState::Still;
}

std::optional<int> ChooserFaces::makeNext(std::int64_t nowMs) {
  if (grid_.originMs == std::numeric_limits<std::int64_t>::min()) grid_.originMs = nowMs;
  std::size_t i = 0;
  for (i = static_cast<std::size_t>(std::max(first_, 0)); static_cast<int>(i) <= last_; ++i) {
    if (waits(rows_[i])) break;
  }
  if (static_cast<int>(i) > last_) return std::nullopt;
  Row& row = rows_[i];
  RowState outcome = RowState::NotMade;
  std::unique_ptr<Live> live = load(i, outcome);
  if (!live) {
    // The row number is returned for a failure too, so the caller learns that this row now has a
    // mark to show.
    row = Row{outcome, nullptr, Bitmap(), false, views_};
    return static_cast<int>(i);
  }
  prepare(*live);
  compose(*live, std::max<std::int64_t>(grid_.tickAtOrBefore(nowMs), 0), nowMs);
  // The row takes the face before the budget is checked, because bytes() counts only what rows
  // hold. Its old picture is dropped first so that it isn't counted as well.
  row.live = std::move(live);
  row.still = Bitmap();
  row.state = RowState::Live;
  row.lastSeen = views_;
  keepWithinBudget(i);
  if (bytes() > env_.budgetBytes) {
    // Even alone among the faces in view it does not fit: its picture only.
    makeStill(row);
    // Without this the row would still count as waiting, and the next makeNext would load the same
    // package again.
    row.liveRefused = true;
  }
  return static_cast<int>(i);
}

std::vector<int> ChooserFaces::tick(std::int64_t nowMs) {
  std::vector<int> changed;
  if (grid_.originMs == std::numeric_limits<std::int64_t>::min()) return changed;
  const std::int64_t tick = grid_.tickAtOrBefore(nowMs);
  for (int i = std::max(first_, 0); i <= last_; ++i) {
    Row& row = rows_[static_cast<std::size_t>(i)];
    if (row.state != RowState::Live) continue;
    Live& live = *row.live;
    // The first test prevents composing a tick twice or going back; the second skips ticks at
    // which nothing can change.
    if (tick <= live.lastTick || tick < live.nextTick) continue;
    if (compose(live, tick, nowMs)) changed.push_back(i);
  }
  return changed;
}

// Also returns none when every live face in view stands at kNoChange.
std::optional<std::int64_t> ChooserFaces::msUntilChange(std::int64_t nowMs) const {
  std::optional<std::int64_t> soonest;
  for (int i = std::max(first_, 0); i <= last_; ++i) {
    const Row& row = rows_[static_cast<std::size_t>(i)];
    if (row.state != RowState::Live || row.live->nextTick == kNoChange) continue;
    const std::int64_t next = std::max(row.live->nextTick, row.live->lastTick + 1);
    // An overdue tick would give zero or a negative wait, so the result is at least 1.
    const std::int64_t ms = std::max<std::int64_t>(grid_.msOf(next) - nowMs, 1);
    soonest = soonest ? std::min(*soonest, ms) : ms;
  }
  return soonest;
}

bool ChooserFaces::setConditions(const FaceConditions& conditions, std::int64_t nowMs) {
  if (conditions == conditions_) return false;
  conditions_ = conditions;
  const bool started = grid_.originMs != std::numeric_limits<std::int64_t>::min();
  for (Row& row : rows_) {
    if (row.state == RowState::Live) {
      prepare(*row.live);
      if (started) {
        // A live face keeps its loaded skin and is only composed again, never at a tick before its
        // last one.
        compose(*row.live, std::max(grid_.tickAtOrBefore(nowMs), row.live->lastTick), nowMs);
      }
    } else if (row.state == RowState::Still) {
      // A still picture has no skin left to compose from, so its package must be read again.
      // Unloadable and TooLarge rows stay as they are, since these conditions play no part in
      // loading.
      row.still = Bitmap();
      row.state = RowState::NotMade;
    }
  }
  return true;
}

ChooserFaces::RowState ChooserFaces::state(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return RowState::NotMade;
  return rows_[static_cast<std::size_t>(index)].state;
}

std::size_t ChooserFaces::bytesOf(const Row& row) {
  std::size_t n = row.still.pixels().size_bytes();
  if (row.live) {
    n += row.live->skinBytes + row.live->surfaces.picTempTime.pixels().size_bytes() +
         row.live->surfaces.picTime.pixels().size_bytes();
  }
  return n;
}

std::size_t ChooserFaces::bytes() const {
  std::size_t n = 0;
  for (const Row& row : rows_) n += bytesOf(row);
  return n;
}

std::size_t ChooserFaces::liveCount() const {
  return static_cast<std::size_t>(std::count_if(
      rows_.begin(), rows_.end(), [](const Row& r) { return r.state == RowState::Live; }));
}

// Can end above the budget when `keep` and the remaining pictures are too large by themselves;
// makeNext checks for that afterwards.
void ChooserFaces::keepWithinBudget(std::size_t keep) {
  std::size_t total = bytes();
  if (total <= env_.budgetBytes) return;
  // First the pictures out of view, those seen longest ago first.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Rows that hold no bytes are passed over, which also preserves the marks of packages that
    // failed.
    if (i != keep && !inView(i) && bytesOf(rows_[i]) > 0) order.push_back(i);
  }
  // Seen longest ago first, and of those seen together the farthest from the view.
  const auto distance = [this](std::size_t i) {
    const int d =
        static_cast<int>(i) < first_ ? first_ - static_cast<int>(i) : static_cast<int>(i) - last_;
    return d;
  };
  // With rows 10 to 15 in view, and rows 2 and 7 last seen together, row 2 goes first: it is 8
  // rows away, row 7 only 3.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (rows_[a].lastSeen != rows_[b].lastSeen) return rows_[a].lastSeen < rows_[b].lastSeen;
    return distance(a) > distance(b);
  });
  for (const std::size_t i : order) {
    if (total <= env_.budgetBytes) return;
    total -= bytesOf(rows_[i]);
    // Back to NotMade, so the face is made afresh when the row comes into view again.
    rows_[i] = Row{};
  }
  // Then the live faces in view keep their pictures only, from the bottom of the view up.
  for (int i = last_; i >= std::max(first_, 0) && total > env_.budgetBytes; --i) {
    Row& row = rows_[static_cast<std::size_t>(i)];
    if (static_cast<std::size_t>(i) == keep || row.state != RowState::Live) continue;
    const std::size_t before = bytesOf(row);
    makeStill(row);
    // Keeps makeNext from making this row live again at once and pushing out another face in turn.
    row.liveRefused = true;
    // Only the difference is freed, because the picture stays with the row and still counts.
    total = total - before + bytesOf(row);
  }
}

}  // namespace sv
