// The whole program over the in-memory toolkit in a temporary application folder: what the
// scenario tests of the shell and the reliability suites start from.
#pragma once

#include <memory>

#include "app/application.h"
#include "core/clock.h"
#include "platform/headless/headless_toolkit.h"
#include "support/running_clock.h"
#include "support/temp_dir.h"

namespace sv::test {

struct AppScene {
  // Creates the application and runs its start sequence (with the command line the start was
  // given); false when the process ended in it.
  bool start(const CommandLine& commandLine = {}) {
    application = std::make_unique<Application>(AppEnvironment{
        tk, app.path(), runningClock ? *runningClock : static_cast<const Clock&>(clock), random,
        schedule});
    return application->start(commandLine);
  }

  // The colour in the middle of the face the overlay shows now; 0xFFFFFFFF when none is shown.
  Pixel faceColour() const {
    const HeadlessOverlay* o = tk.overlay();
    if (!o || o->lastFrame().empty()) return 0xFFFFFFFF;
    return o->lastFrame().at(o->lastFrame().width() / 2, o->lastFrame().height() / 2);
  }

  TempDir app;
  HeadlessToolkit tk;
  // The time stands still at 09:05:07 unless a test sets it (a clock set by hand), or runs with
  // the simulated time once runningClock is made.
  FixedClock clock{LocalTime{2003, 1, 1, 4, 9, 5, 7, 0}};
  std::unique_ptr<RunningClock> runningClock;
  SplitMixRandom random;
  RenderSchedule schedule = RenderSchedule::WhenChanged;
  std::unique_ptr<Application> application;
};

}  // namespace sv::test
