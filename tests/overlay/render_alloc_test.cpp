// renderFrame must not allocate once the skin is loaded and the first frame drawn: it runs 20 times
// a second for as long as the program runs. This executable counts allocations with the heap meter,
// which replaces the global operator new and delete, so it is a test target of its own.
#include <gtest/gtest.h>


#include "core/paths.h"
#include "core/text_codec.h"
#include "forge.h"
#include "overlay/render_frame.h"
#include "pack.h"
#include "skin/load_skin.h"
#include "support/heap_meter.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

TEST(RenderAllocationTest, FramesAfterTheFirstAllocateNothing) {
  // The example skin, loaded as the program loads it; it has all five animations.
  test::TempDir app;
  ASSERT_EQ(forge::writeSkinSource(forge::findRecipe("example")->make(), app / "src"), "");
  std::filesystem::create_directory(app / "skins");
  ASSERT_EQ(qxskin::packFolder(app / "src", app / "skins" / "example.qxs", cp1251Codec()), "");
  SkinState state;
  LoadedSkin skin;
  test::RecordingLoadHost host;
  ASSERT_EQ(loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, app / "skins" / "example.qxs",
                     state, skin, host),
            LoadOutcome::Loaded);
  // Colour cycling on as well: a red ramp and a random green.
  state.settings.colorCycleOn.assign("1");
  state.settings.greenMode.assign("2");

  OverlaySurfaces surfaces;
  prepareSurfaces(surfaces, skin.compositionSize, {96, 30});
  LocalTime t;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  FixedClock clock(t);
  SplitMixRandom random;
  const FrameInputs inputs{state, skin.images, true, clock, random, 0x00F0F0F0};
  renderFrame(inputs, surfaces);  // frame 1

  // The meter is the one operator new in force: an allocation shows.
  const std::size_t probe = test::heap::allocations();
  ::operator delete(::operator new(16));  // a call, not a new-expression: never left out
  ASSERT_EQ(test::heap::allocations() - probe, 1u);

  const std::size_t before = test::heap::allocations();
  for (int frame = 2; frame <= 50; ++frame) {
    // The time runs on across midnight, so every unit changes its text and frame.
    t.millisecond += 50 * 10;
    if (t.millisecond >= 1000) {
      t.millisecond -= 1000;
      t.second = (t.second + 1) % 60;
      if (t.second == 0) t.minute = (t.minute + 1) % 60;
      if (t.second == 0 && t.minute == 0) t.hour = (t.hour + 1) % 24;
    }
    clock.set(t);
    renderFrame(inputs, surfaces);
  }
  EXPECT_EQ(test::heap::allocations() - before, 0u);
  EXPECT_NE(state.counters.upAniFrame + state.counters.downAniFrame, 0) << "the loops ran";
  EXPECT_EQ(t.hour, 0) << "the frames crossed midnight";
}

}  // namespace
}  // namespace sv
