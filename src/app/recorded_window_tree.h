// A window tree held in memory: a taskbar report read back (app/window_tree_text.h), or a tree
// built in code. Tests and the fuzzer run the locator over it as over the live shell, and it
// answers exactly what it holds, odd as that may be: a child list may repeat a window or hold
// its own ancestor, and a listed window may be missing (it answers like a window that is gone).
#pragma once

#include <unordered_map>
#include <vector>

#include "app/clock_automation.h"
#include "app/window_tree_text.h"
#include "ui/window_tree.h"

namespace sv {

class RecordedWindowTree final : public WindowTree {
 public:
  RecordedWindowTree() = default;
  // Every window of the document, in its order; a window whose ID is taken is left out.
  explicit RecordedWindowTree(const WindowTreeDocument& document);

  // Adds a window as the last child of its parent (the last top-level window for parent 0);
  // false when its ID is 0 or taken.
  bool add(const WindowRecord& window);
  // Lists `child` once more at the end of the children of `parent` (0: of the top level),
  // whether or not such a window exists.
  void link(NativeWindow parent, NativeWindow child);
  // The shell is another process and moves its windows one by one, while they are read: the
  // window answers its rectangle as it is `reads` more times, then `rect` from then on.
  void moveAfterReads(NativeWindow window, int reads, const ScreenRect& rect);
  bool movesPending() const { return !moves_.empty(); }

  std::vector<NativeWindow> topLevelWindows(std::string_view className, std::size_t limit) override;
  std::vector<NativeWindow> children(NativeWindow parent, std::size_t limit) override;
  std::string className(NativeWindow window) override;
  std::optional<ScreenRect> windowRect(NativeWindow window) override;
  bool visible(NativeWindow window) override;
  std::string processName(NativeWindow window) override;
  bool topMost(NativeWindow window) override;
  int dpi(NativeWindow window) override;
  std::optional<ScreenRect> monitorRect(NativeWindow window) override;

 private:
  const WindowRecord* find(NativeWindow window) const;

  std::unordered_map<NativeWindow, WindowRecord> windows_;
  std::unordered_map<NativeWindow, std::vector<NativeWindow>> children_;  // 0: the top level
  struct Move {
    int reads = 0;
    ScreenRect rect;
  };
  std::unordered_map<NativeWindow, Move> moves_;
};

// The document's UI Automation answers, as if each had just arrived.
AutomationAnswers recordedAnswers(const WindowTreeDocument& document);

// What the locator decides over a document: its tree, its answers and its face size.
std::vector<TaskbarPlacement> replayLocator(const WindowTreeDocument& document);

}  // namespace sv
