// Fuzzes the taskbar locator over any window tree. The bytes are a taskbar report (text), or,
// when the first byte is below 9, a compact description of a tree that the text cannot hold:
// child lists that repeat windows, hold their own ancestors or name windows that do not exist,
// thousands of children, rectangles anywhere in the 32-bit plane. Every tree must give a
// decision for each taskbar it lists, or none, and sane ones; the same decisions every time;
// and a report of it that reads back as written.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "app/recorded_window_tree.h"
#include "app/taskbar_locator.h"
#include "app/window_tree_text.h"

namespace {

using namespace sv;

void require(bool condition) {
  if (!condition) std::abort();
}

bool hasArea(const ScreenRect& r) {
  return std::int64_t{r.right} > r.left && std::int64_t{r.bottom} > r.top;
}

bool inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void checkPlacements(const std::vector<TaskbarPlacement>& placements) {
  require(placements.size() <= 1 + kMaxSecondaryTaskbars);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const TaskbarPlacement& p = placements[i];
    require(p.kind == TaskbarKind::Secondary || i == 0);
    for (std::size_t j = 0; j < i; ++j) require(placements[j].taskbar != p.taskbar);
    require(p.taskbar != 0 && hasArea(p.taskbarRect));
    require(p.dpi >= kMinDpi && p.dpi <= kMaxDpi);
    require(p.automationRoot == 0 || p.windows11);
    switch (p.method) {
      case ClockMethod::Classic:
        require(p.kind == TaskbarKind::Primary && p.clockWindow != 0);
        require(p.clockRect == ScreenRect{} ||
                (hasArea(p.clockRect) && inside(p.clockRect, p.taskbarRect)));
        break;
      case ClockMethod::ClockButton:
      case ClockMethod::ClockBridge:
        require(p.clockWindow != 0);
        require(hasArea(p.clockRect) && inside(p.clockRect, p.taskbarRect));
        break;
      case ClockMethod::Automation:
      case ClockMethod::Fallback:
        require(p.clockWindow == 0);
        require(hasArea(p.clockRect) && inside(p.clockRect, p.taskbarRect));
        break;
      case ClockMethod::None:
        require(p.clockWindow == 0 && p.clockRect == ScreenRect{});
        break;
    }
  }
}

// Locates twice (the same answer both times), checks, and returns the decisions.
std::vector<TaskbarPlacement> locate(WindowTree& tree, const LocatorInput& input) {
  const std::vector<TaskbarPlacement> placements = locateTaskbars(tree, input);
  checkPlacements(placements);
  require(locateTaskbars(tree, input) == placements);
  return placements;
}

// A report reads back exactly as written.
void checkReportText(const WindowTreeDocument& report) {
  const std::string text = writeWindowTreeText(report);
  const WindowTreeReadResult back = readWindowTreeText(text);
  require(back.problemCount == 0);
  require(back.document == report);
}

void fuzzText(std::string_view bytes) {
  const WindowTreeReadResult read = readWindowTreeText(bytes);
  require(read.problems.size() <= kMaxTextProblems);
  require(read.problems.size() <= read.problemCount);
  // Whatever was read writes out and reads back to itself.
  checkReportText(read.document);

  RecordedWindowTree tree(read.document);
  const AutomationAnswers answers = recordedAnswers(read.document);
  const LocatorInput input{read.document.faceSize.value_or(Size{}), &answers};
  const std::vector<TaskbarPlacement> placements = locate(tree, input);

  // The report of the tree replays to the same decisions (the text gives each window one
  // parent, so the report holds all that the locator looked at, unless the tree outgrows it).
  const WindowTreeDocument report = makeTaskbarReport(tree, input);
  require(report.decisions == placements);
  checkReportText(report);
  if (read.document.windows.size() < kMaxRecordedWindows) {
    require(replayLocator(report) == placements);
  }
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  // Mostly values that matter for taskbars, sometimes any 32-bit one.
  std::int32_t number() {
    static constexpr std::int32_t kNotable[16] = {0,
                                                  1,
                                                  -1,
                                                  12,
                                                  20,
                                                  40,
                                                  48,
                                                  60,
                                                  96,
                                                  144,
                                                  1080,
                                                  1920,
                                                  std::numeric_limits<std::int32_t>::max(),
                                                  std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max() - 1,
                                                  std::numeric_limits<std::int32_t>::min() + 1};
    const std::uint8_t b = u8();
    if (b < 16) return kNotable[b];
    if (b < 128) return (b - 16) * 20;
    if (b < 255) return -(b - 128) * 20;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | u8();
    return static_cast<std::int32_t>(v);
  }
  ScreenRect rect() {
    ScreenRect r;
    r.left = number();
    r.top = number();
    r.right = number();
    r.bottom = number();
    return r;
  }
  bool atEnd() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string className(Bytes& b) {
  static constexpr std::string_view kClasses[] = {
      kPrimaryTaskbarClass, kSecondaryTaskbarClass, kNotifyAreaClass, kClassicClockClass,
      kClockButtonClass,    kContentBridgeClass,    "Button",         "SysPager"};
  const std::uint8_t pick = b.u8();
  if (pick < 224) return std::string(kClasses[pick % std::size(kClasses)]);
  std::string raw(pick % 8, '\0');
  for (char& c : raw) c = static_cast<char>(b.u8());
  return raw;
}

std::string processName(std::uint8_t flags) {
  switch ((flags >> 2) & 3) {
    case 0:
      return "explorer.exe";
    case 1:
      return "C:\\Windows\\EXPLORER.EXE";
    case 2:
      return "othertray.exe";
    default:
      return "";
  }
}

void fuzzTree(const std::uint8_t* data, std::size_t size) {
  Bytes b(data, size);
  RecordedWindowTree tree;
  Size face{b.number(), b.number()};
  const std::size_t count = 1 + b.u8() % 64;
  for (std::size_t i = 1; i <= count; ++i) {
    WindowRecord w;
    w.id = i;
    w.className = className(b);
    const std::uint8_t flags = b.u8();
    w.visible = flags & 1;
    w.topMost = flags & 2;
    w.process = processName(flags);
    const std::uint8_t parent = b.u8();
    w.parent = parent < 48 ? 0 : 1 + parent % count;  // itself or a later one too
    if (flags & 16) w.rect = b.rect();
    if (flags & 32) w.monitor = b.rect();
    if (flags & 64) w.dpi = b.number();
    tree.add(w);
  }
  // Extra entries in child lists: repeats, loops, windows that do not exist, many at once.
  std::size_t links = 0;
  for (std::uint8_t ops = b.u8() % 16; ops > 0 && !b.atEnd(); --ops) {
    const NativeWindow parent = b.u8() % (count + 1);
    const NativeWindow child = b.u8() % (count + 2);
    const std::uint8_t times = b.u8();
    const std::size_t repeat = times < 200 ? 1 + times % 4 : (times - 199u) * 200u;
    for (std::size_t k = 0; k < repeat && links < 20'000; ++k, ++links) tree.link(parent, child);
  }
  AutomationAnswers answers;
  for (std::uint8_t n = b.u8() % 4; n > 0; --n) {
    const NativeWindow taskbar = b.u8() % (count + 1);
    ClockAutomationAnswer a;
    a.outcome = static_cast<AutomationOutcome>(b.u8() % 4);
    a.clock = b.rect();
    answers.store(taskbar, a, 0);
  }
  const LocatorInput input{face, &answers};
  const std::vector<TaskbarPlacement> placements = locate(tree, input);
  const WindowTreeDocument report = makeTaskbarReport(tree, input);
  require(report.decisions == placements);
  require(report.windows.size() <= kMaxRecordedWindows);
  checkReportText(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] < 9) {
    fuzzTree(data + 1, size - 1);
  } else {
    fuzzText(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  return 0;
}
