// The taskbar locator: which taskbars there are, and by which row of the decision table the
// face reaches each one's clock.
#include "app/taskbar_locator.h"

#include <algorithm>
#include <optional>
#include <string>

namespace sv {

namespace {

// Rectangle arithmetic in 64 bits: the platform's rectangles may hold any 32-bit values, and
// their differences do not fit 32 bits.
struct Span64 {
  std::int64_t left, top, right, bottom;
};

Span64 widen(const ScreenRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

bool hasArea(const Span64& r) {
  return r.right > r.left && r.bottom > r.top;
}
bool hasArea(const ScreenRect& r) {
  return hasArea(widen(r));
}

// The common part of two rectangles; none when they do not overlap. The result lies inside
// both, so it fits 32 bits when either does.
std::optional<ScreenRect> intersect(const Span64& a, const ScreenRect& b) {
  const Span64 c{std::max(a.left, std::int64_t{b.left}), std::max(a.top, std::int64_t{b.top}),
                 std::min(a.right, std::int64_t{b.right}),
                 std::min(a.bottom, std::int64_t{b.bottom})};
  if (!hasArea(c)) return std::nullopt;
  return ScreenRect{static_cast<std::int32_t>(c.left), static_cast<std::int32_t>(c.top),
                    static_cast<std::int32_t>(c.right), static_cast<std::int32_t>(c.bottom)};
}

bool horizontal(TaskbarEdge edge) {
  return edge == TaskbarEdge::Top || edge == TaskbarEdge::Bottom;
}

std::int64_t lengthAlong(const ScreenRect& r, TaskbarEdge edge) {
  const Span64 s = widen(r);
  return horizontal(edge) ? s.right - s.left : s.bottom - s.top;
}

// num / den rounded to the nearest integer, halves to even; den > 0.
std::int64_t divideRoundingToEven(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  std::int64_t r = num % den;
  if (r < 0) {  // make it floor division
    --q;
    r += den;
  }
  if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
  return q;
}

bool isShellProcess(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() != kShellProcess.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kShellProcess[i]) return false;
  }
  return true;
}

int plausibleDpi(int dpi) {
  return dpi >= kMinDpi && dpi <= kMaxDpi ? dpi : kBaseDpi;
}

// The part of a clock's rectangle that lies on the taskbar: an empty or inverted rectangle, or
// one wholly off the taskbar, gives none; one that sticks out (a taskbar sliding away to hide)
// is clipped.
std::optional<ScreenRect> onTaskbar(const std::optional<ScreenRect>& rect,
                                    const ScreenRect& taskbar) {
  if (!rect || !hasArea(*rect)) return std::nullopt;
  return intersect(widen(*rect), taskbar);
}

// A rectangle a top-level face or a joined ClockButton can take: on the taskbar, and at most
// half the taskbar's length along it. A window that long is not a clock: on later Windows 11
// builds a taskbar's bridge holds its whole content.
std::optional<ScreenRect> clockArea(const std::optional<ScreenRect>& rect,
                                    const ScreenRect& taskbar, TaskbarEdge edge) {
  const std::optional<ScreenRect> inside = onTaskbar(rect, taskbar);
  if (!inside || 2 * lengthAlong(*inside, edge) > lengthAlong(taskbar, edge)) return std::nullopt;
  return inside;
}

// What one pass over a window's children finds: the first and last child of each class that
// matters, as FindWindowEx would meet them.
struct ChildScan {
  NativeWindow firstNotifyArea = 0;
  NativeWindow firstClassicClock = 0;
  NativeWindow firstClockButton = 0;
  NativeWindow firstBridge = 0;
  NativeWindow lastBridge = 0;
  bool empty = true;
};

ChildScan scanChildren(WindowTree& tree, NativeWindow parent) {
  ChildScan scan;
  if (!parent) return scan;
  for (const NativeWindow child : tree.children(parent, kMaxChildren)) {
    if (!child) continue;
    scan.empty = false;
    const std::string cls = tree.className(child);
    if (cls == kNotifyAreaClass && !scan.firstNotifyArea) scan.firstNotifyArea = child;
    if (cls == kClassicClockClass && !scan.firstClassicClock) scan.firstClassicClock = child;
    if (cls == kClockButtonClass && !scan.firstClockButton) scan.firstClockButton = child;
    if (cls == kContentBridgeClass) {
      if (!scan.firstBridge) scan.firstBridge = child;
      scan.lastBridge = child;
    }
  }
  return scan;
}

struct Candidate {
  NativeWindow window = 0;
  ScreenRect rect;
};

// Everything the decision table asks about one taskbar.
struct TaskbarFacts {
  TaskbarKind kind = TaskbarKind::Primary;
  bool windows11 = false;
  NativeWindow contentBridge = 0;  // where a UI Automation search starts
  std::optional<Candidate> classicClock;
  std::optional<Candidate> clockButton;
  std::optional<Candidate> clockBridge;
  std::optional<Candidate> automationClock;
  std::optional<Candidate> fallback;
};

enum class Kinds : std::uint8_t { Primary, Secondary, Both };

struct DecisionRow {
  ClockMethod method;
  Kinds kinds;
  bool windows11Only;
  std::optional<Candidate> TaskbarFacts::*takes;
};

// The first row whose kind fits and whose candidate exists decides. The classic chain comes
// first, so a Windows 10 taskbar restored on Windows 11 (the chain beside a bridge) keeps the
// program's own join. The far end stands in for a missing clock on a primary taskbar, and on a
// Windows 11 secondary one (which shows a clock there); a secondary taskbar of an older shell
// without a ClockButton has no clock to stand in for.
// clang-format off
constexpr DecisionRow kDecisionTable[] = {
    // method                  kinds             Windows 11 only  what it takes
    {ClockMethod::Classic,     Kinds::Primary,   false,           &TaskbarFacts::classicClock},
    {ClockMethod::ClockButton, Kinds::Secondary, false,           &TaskbarFacts::clockButton},
    {ClockMethod::ClockBridge, Kinds::Both,      true,            &TaskbarFacts::clockBridge},
    {ClockMethod::Automation,  Kinds::Both,      true,            &TaskbarFacts::automationClock},
    {ClockMethod::Fallback,    Kinds::Primary,   false,           &TaskbarFacts::fallback},
    {ClockMethod::Fallback,    Kinds::Secondary, true,            &TaskbarFacts::fallback},
};
// clang-format on

bool kindFits(Kinds kinds, TaskbarKind kind) {
  return kinds == Kinds::Both || (kinds == Kinds::Primary) == (kind == TaskbarKind::Primary);
}

TaskbarFacts gatherFacts(WindowTree& tree, TaskbarKind kind, NativeWindow taskbar,
                         const ScreenRect& taskbarRect, TaskbarEdge edge, int dpi,
                         const LocatorInput& input) {
  TaskbarFacts facts;
  facts.kind = kind;
  const ChildScan top = scanChildren(tree, taskbar);
  facts.windows11 = top.firstBridge != 0;

  const auto usable = [&](NativeWindow w) -> std::optional<Candidate> {
    if (!w || !tree.visible(w)) return std::nullopt;
    const auto area = clockArea(tree.windowRect(w), taskbarRect, edge);
    if (!area) return std::nullopt;
    return Candidate{w, *area};
  };

  if (kind == TaskbarKind::Primary) {
    // The classic join takes the clock as it finds it, hidden or not, whatever its size; its
    // rectangle is only reported, and only the part of it on the taskbar.
    const ChildScan notify = scanChildren(tree, top.firstNotifyArea);
    if (notify.firstClassicClock) {
      const auto area = onTaskbar(tree.windowRect(notify.firstClassicClock), taskbarRect);
      facts.classicClock = Candidate{notify.firstClassicClock, area.value_or(ScreenRect{})};
    }
    // Before build 22621.1344 a bridge inside the notification area is the date and time.
    facts.clockBridge = usable(notify.lastBridge);
    facts.contentBridge = top.firstBridge;
  } else {
    facts.clockButton = usable(top.firstClockButton);
    // On a secondary taskbar the last bridge is the clock.
    facts.clockBridge = usable(top.lastBridge);
    facts.contentBridge = top.lastBridge;
  }

  if (input.answers) {
    const ClockAutomationAnswer* answer = input.answers->find(taskbar);
    if (answer && answer->outcome == AutomationOutcome::Found) {
      if (const auto area = clockArea(answer->clock, taskbarRect, edge)) {
        facts.automationClock = Candidate{0, *area};
      }
    }
  }
  if (const auto far = fallbackClockRect(taskbarRect, edge, dpi, input.faceSize)) {
    facts.fallback = Candidate{0, *far};
  }
  return facts;
}

TaskbarPlacement decide(WindowTree& tree, TaskbarKind kind, NativeWindow taskbar,
                        const ScreenRect& taskbarRect, const LocatorInput& input) {
  TaskbarPlacement p;
  p.kind = kind;
  p.taskbar = taskbar;
  p.taskbarRect = taskbarRect;
  std::optional<ScreenRect> monitor = tree.monitorRect(taskbar);
  if (monitor && !hasArea(*monitor)) monitor.reset();
  p.edge = taskbarEdge(taskbarRect, monitor);
  p.dpi = plausibleDpi(tree.dpi(taskbar));
  p.topMost = tree.topMost(taskbar);

  const TaskbarFacts facts = gatherFacts(tree, kind, taskbar, taskbarRect, p.edge, p.dpi, input);
  p.windows11 = facts.windows11;
  for (const DecisionRow& row : kDecisionTable) {
    if (!kindFits(row.kinds, kind) || (row.windows11Only && !facts.windows11)) continue;
    const std::optional<Candidate>& c = facts.*row.takes;
    if (!c) continue;
    p.method = row.method;
    p.clockWindow = c->window;
    p.clockRect = c->rect;
    break;
  }
  const bool windowClock = p.method == ClockMethod::Classic ||
                           p.method == ClockMethod::ClockButton ||
                           p.method == ClockMethod::ClockBridge;
  if (facts.windows11 && !windowClock) p.automationRoot = facts.contentBridge;
  return p;
}

struct Listed {
  NativeWindow window = 0;
  ScreenRect rect;
  bool shell = false;
};

// The windows of a class that count as taskbars: visible, with a non-empty rectangle, each
// once however often the platform lists it.
std::vector<Listed> listTaskbars(WindowTree& tree, std::string_view className) {
  std::vector<Listed> listed;
  for (const NativeWindow w : tree.topLevelWindows(className, kMaxTopLevelOfClass)) {
    if (!w ||
        std::any_of(listed.begin(), listed.end(), [&](const Listed& l) { return l.window == w; })) {
      continue;
    }
    if (!tree.visible(w)) continue;
    const std::optional<ScreenRect> rect = tree.windowRect(w);
    if (!rect || !hasArea(*rect)) continue;
    listed.push_back(Listed{w, *rect, isShellProcess(tree.processName(w))});
  }
  return listed;
}

}  // namespace

FaceHost faceHostOf(ClockMethod method) {
  switch (method) {
    case ClockMethod::Classic:
    case ClockMethod::ClockButton:
      return FaceHost::ChildOfClock;
    case ClockMethod::ClockBridge:
    case ClockMethod::Automation:
    case ClockMethod::Fallback:
      return FaceHost::TopLevel;
    case ClockMethod::None:
      break;
  }
  return FaceHost::NoFace;
}

TaskbarEdge taskbarEdge(const ScreenRect& taskbar, const std::optional<ScreenRect>& monitor) {
  const Span64 t = widen(taskbar);
  const bool isHorizontal = t.right - t.left >= t.bottom - t.top;
  if (!monitor) return isHorizontal ? TaskbarEdge::Bottom : TaskbarEdge::Left;
  const Span64 m = widen(*monitor);
  const auto gap = [](std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; };
  if (isHorizontal) {
    return gap(t.top, m.top) < gap(m.bottom, t.bottom) ? TaskbarEdge::Top : TaskbarEdge::Bottom;
  }
  return gap(t.left, m.left) <= gap(m.right, t.right) ? TaskbarEdge::Left : TaskbarEdge::Right;
}

std::optional<ScreenRect> fallbackClockRect(const ScreenRect& taskbar, TaskbarEdge edge, int dpi,
                                            Size faceSize) {
  if (!hasArea(taskbar) || faceSize.width <= 0 || faceSize.height <= 0) return std::nullopt;
  const Span64 t = widen(taskbar);
  const std::int64_t w = faceSize.width, h = faceSize.height;
  const std::int64_t inset =
      divideRoundingToEven(std::int64_t{kShowDesktopInset} * plausibleDpi(dpi), kBaseDpi);
  Span64 face{};
  if (horizontal(edge)) {
    face.right = t.right - inset;
    face.left = face.right - w;
    face.top = t.top + divideRoundingToEven((t.bottom - t.top) - h, 2);
    face.bottom = face.top + h;
  } else {
    face.bottom = t.bottom - inset;
    face.top = face.bottom - h;
    face.left = t.left + divideRoundingToEven((t.right - t.left) - w, 2);
    face.right = face.left + w;
  }
  return intersect(face, taskbar);
}

bool faceHiddenForFullscreen(FaceHost host, bool taskbarTopMost, FullscreenState monitorState) {
  return host == FaceHost::TopLevel &&
         (!taskbarTopMost || monitorState == FullscreenState::D3DFullscreen);
}

std::vector<TaskbarPlacement> locateTaskbars(WindowTree& tree, const LocatorInput& input) {
  std::vector<TaskbarPlacement> placements;

  const std::vector<Listed> primaries = listTaskbars(tree, kPrimaryTaskbarClass);
  const auto shellFirst =
      std::find_if(primaries.begin(), primaries.end(), [](const Listed& l) { return l.shell; });
  const Listed* primary =
      shellFirst != primaries.end() ? &*shellFirst : (primaries.empty() ? nullptr : &primaries[0]);
  if (primary) {
    placements.push_back(decide(tree, TaskbarKind::Primary, primary->window, primary->rect, input));
  }

  const std::vector<Listed> secondaries = listTaskbars(tree, kSecondaryTaskbarClass);
  const bool anyShell =
      std::any_of(secondaries.begin(), secondaries.end(), [](const Listed& l) { return l.shell; });
  std::size_t taken = 0;
  for (const Listed& s : secondaries) {
    if (taken == kMaxSecondaryTaskbars) break;
    if ((anyShell && !s.shell) || (primary && s.window == primary->window)) continue;
    placements.push_back(decide(tree, TaskbarKind::Secondary, s.window, s.rect, input));
    ++taken;
  }
  return placements;
}

}  // namespace sv
