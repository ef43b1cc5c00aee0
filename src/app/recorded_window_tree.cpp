// The in-memory window tree.
#include "app/recorded_window_tree.h"

#include <algorithm>

namespace sv {

// The result of add is ignored: of two records with the same ID the first one stays.
RecordedWindowTree::RecordedWindowTree(const WindowTreeDocument& document) {
  for (const WindowRecord& w : document.windows) add(w);
}

bool RecordedWindowTree::add(const WindowRecord& window) {
  // emplace tests and inserts in one step. The child list is touched only after it succeeds, so a
  // refused duplicate neither replaces the record nor gets listed twice.
  if (window.id == 0 || !windows_.emplace(window.id, window).second) return false;
  // The parent need not be known yet: its list is made on first use, so a child may be added
  // before its parent.
  children_[window.parent].push_back(window.id);
  return true;
}

void RecordedWindowTree::link(NativeWindow parent, NativeWindow child) {
  children_[parent].push_back(child);
}

const WindowRecord* RecordedWindowTree::find(NativeWindow window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<NativeWindow> RecordedWindowTree::topLevelWindows(std::string_view className,
                                                              std::size_t limit) {
  std::vector<NativeWindow> found;
  const auto top = children_.find(0);
  if (top == children_.end()) return found;
  for (const NativeWindow w : top->second) {
    // The limit counts matches, not windows looked at, so windows of other classes never use it
    // up. A limit of 0 finds nothing.
    if (found.size() == limit) break;
    const WindowRecord* r = find(w);
    // A linked window without a record has no class to compare and is passed over here, while
    // children() does return it.
    if (r && r->className == className) found.push_back(w);
  }
  return found;
}

std::vector<NativeWindow> RecordedWindowTree::children(NativeWindow parent, std::size_t limit) {
  // Window 0 is none: it has no children (the top level is asked for by topLevelWindows).
  const auto it = parent == 0 ? children_.end() : children_.find(parent);
  if (it == children_.end()) return {};
  const std::size_t n = std::min(limit, it->second.size());
  return std::vector<NativeWindow>(it->second.begin(),
                                   it->second.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string RecordedWindowTree::className(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r ? r->className : std::string();
}

// A second call for the same window replaces the move still waiting. A negative count acts as 0:
// the next read already answers the new rectangle.
void RecordedWindowTree::moveAfterReads(NativeWindow window, int reads, const ScreenRect& rect) {
  moves_[window] = Move{std::max(0, reads), rect};
}

std::optional<ScreenRect> RecordedWindowTree::windowRect(NativeWindow window) {
  // The count is tested before it is lowered. With reads = 2 the first two calls find 2 and 1 and
  // answer the old rectangle; the third finds 0 and moves the window first.
  if (const auto m = moves_.find(window); m != moves_.end() && m->second.reads-- <= 0) {
    // The move is written into the record itself, so later reads need no entry in moves_. For a
    // window without a record the move is simply dropped.
    if (const auto w = windows_.find(window); w != windows_.end()) w->second.rect = m->second.rect;
    moves_.erase(m);
  }
  const WindowRecord* r = find(window);
  // No value means either that the window is unknown or that its record holds no rectangle.
  return r ? r->rect : std::nullopt;
}

bool RecordedWindowTree::visible(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r && r->visible;
}

std::string RecordedWindowTree::processName(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r ? r->process : std::string();
}

bool RecordedWindowTree::topMost(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r && r->topMost;
}

// 0 stands for a window that is gone; a caller must not divide by it.
int RecordedWindowTree::dpi(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r ? r->dpi : 0;
}

std::optional<ScreenRect> RecordedWindowTree::monitorRect(NativeWindow window) {
  const WindowRecord* r = find(window);
  return r ? r->monitor : std::nullopt;
}

AutomationAnswers recordedAnswers(const WindowTreeDocument& document) {
  AutomationAnswers answers;
  for (const AutomationRecord& a : document.automation) answers.store(a.taskbar, a.answer, 0);
  return answers;
}

std::vector<TaskbarPlacement> replayLocator(const WindowTreeDocument& document) {
  RecordedWindowTree tree(document);
  // The locator input holds a pointer to these answers, so they need a name and must live until
  // locateTaskbars returns.
  const AutomationAnswers answers = recordedAnswers(document);
  return locateTaskbars(tree, LocatorInput{document.faceSize.value_or(Size{}), &answers});
}

}  // namespace sv
