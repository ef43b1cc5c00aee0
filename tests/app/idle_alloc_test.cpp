// A tick of the render timer allocates nothing once the first frames are out, whether its frame
// is presented or not: the whole program over the in-memory toolkit, with the heap meter (which
// replaces the global operator new, so this is a test target of its own).
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/frm_view.h"
#include "app/window_tree_text.h"
#include "recorded_taskbars.h"
#include "core/text_codec.h"
#include "forge.h"
#include "pack.h"
#include "platform/headless/headless_toolkit.h"
#include "support/heap_meter.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

// The time of day runs with the simulated time: 23:59:50 at the start.
class RunningClock final : public Clock {
 public:
  explicit RunningClock(const HeadlessToolkit& tk) : tk_(tk) {}
  LocalTime now() const override {
    const long long ms = tk_.nowMs() + (23 * 3600 + 59 * 60 + 50) * 1000LL;
    LocalTime t;
    t.millisecond = static_cast<int>(ms % 1000);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.hour = static_cast<int>(ms / 3600000 % 24);
    return t;
  }

 private:
  const HeadlessToolkit& tk_;
};

// Every tick composed, and the program's own schedule, which sleeps between the changes and
// brings the counters on in one step when it wakes.
TEST(IdleAllocationTest, TicksThatPresentAndTicksThatDoNotAllocateNothing) {
  for (const RenderSchedule schedule : {RenderSchedule::EveryTick, RenderSchedule::WhenChanged}) {
    SCOPED_TRACE(schedule == RenderSchedule::EveryTick ? "every tick" : "when it changes");
    // The example skin has every kind of animation, so some ticks change the face and some not.
    test::TempDir app;
    std::filesystem::create_directory(app / "skins");
    ASSERT_EQ(forge::writeSkinSource(forge::findRecipe("example")->make(), app / "src"), "");
    ASSERT_EQ(qxskin::packFolder(app / "src", app / "skins" / "example.qxs", cp1251Codec()), "");
    HeadlessToolkit tk;
    RunningClock clock(tk);
    SplitMixRandom random;
    Application application(AppEnvironment{tk, app.path(), clock, random, schedule});
    ASSERT_TRUE(application.start());
    tk.advance(3 * 50);  // the first frames, and frmMain's one tick

    const FrmView::FrameCounts before = application.frmView()->frameCounts();
    const std::size_t allocations = test::heap::allocations();
    tk.advance(200 * 50);  // ten seconds, but not across midnight: the tooltip's date stays
    EXPECT_EQ(test::heap::allocations() - allocations, 0u);

    const FrmView::FrameCounts after = application.frmView()->frameCounts();
    EXPECT_GT(after.presented - before.presented, 0) << "some ticks presented their frame";
    if (schedule == RenderSchedule::EveryTick) {
      EXPECT_EQ(after.composed - before.composed, 200);
      EXPECT_LT(after.presented - before.presented, 200) << "some ticks did not";
    } else {
      EXPECT_LT(after.composed - before.composed, 200) << "it slept through some ticks";
    }
  }
}

// Three taskbars of three colours, two of the dark kind and one light, and a skin with a set for
// dark taskbars whose face changes every second: three faces of two sets on three grounds, each
// composed on its own surfaces, and still no tick allocates once they are made.
TEST(IdleAllocationTest, FacesOnTaskbarsOfThreeColoursAllocateNothingATick) {
  test::TempDir app;
  std::filesystem::create_directory(app / "skins");
  ASSERT_EQ(forge::writeSkinSource(forge::findRecipe("duo")->make(), app / "src"), "");
  ASSERT_EQ(qxskin::packFolder(app / "src", app / "skins" / "duo.qxs", cp1251Codec()), "");
  HeadlessToolkit tk;
  WindowTreeDocument tree;
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    if (f.name == "win10-two-secondary.txt") tree = readWindowTreeText(f.bytes).document;
  }
  std::vector<std::pair<ScreenRect, Pixel>> bars;
  const Pixel colours[] = {rgb(32, 32, 32), rgb(243, 243, 243), rgb(0, 90, 158)};
  for (const WindowRecord& w : tree.windows) {
    if (w.parent == 0 && w.rect && bars.size() < 3) bars.emplace_back(*w.rect, colours[bars.size()]);
  }
  ASSERT_EQ(bars.size(), 3u);
  tk.shell().setTree(tree);
  tk.shell().setScreen([bars](int x, int y) {
    for (const auto& [r, c] : bars) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
    }
    return kBlack;
  });
  RunningClock clock(tk);
  SplitMixRandom random;
  Application application(AppEnvironment{tk, app.path(), clock, random});
  ASSERT_TRUE(application.start());
  tk.advance(3 * 50);
  ASSERT_EQ(tk.overlays().size(), 3u);
  std::vector<std::int64_t> before;
  for (const HeadlessOverlay* o : tk.overlays()) before.push_back(o->framesPresented());

  const std::size_t allocations = test::heap::allocations();
  tk.advance(200 * 50);
  EXPECT_EQ(test::heap::allocations() - allocations, 0u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GE(tk.overlays()[i]->framesPresented() - before[i], 9) << "face " << i << " ran";
  }
  EXPECT_EQ(application.frmView()->faces().tone(0), TaskbarTone::Dark);
  EXPECT_EQ(application.frmView()->faces().tone(1), TaskbarTone::Light);
}

}  // namespace
}  // namespace sv
