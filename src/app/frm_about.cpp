#include "app/frm_about.h"

#include "app/application.h"

namespace sv {

namespace {
constexpr int kAnimationIntervalMs = 100;
constexpr std::uint8_t kLastFrame = 3;
}  // namespace

FrmAbout::FrmAbout(Application& app) : app_(app) {}

void FrmAbout::load() {
  window_ = app_.toolkit().createAboutWindow(*this, app_.texts());
  // Enabled from the start, unless nobody can see the screen now.
  timer1_ = SleepingTimer(
      app_.toolkit().createTimer(kAnimationIntervalMs, false, [this] { timer1Timer(); }),
      app_.presence());
  timer1_.setEnabled(true);
}

void FrmAbout::show() {
  if (window_) window_->show();
}

void FrmAbout::close() {
  timer1_.reset();
  if (window_) window_->close();
  app_.frmAboutClosed(this);
}

void FrmAbout::timer1Timer() {
  // The counter belongs to the process, so reopening the box goes on with the next frame.
  std::uint8_t& frame = app_.aboutFrameCounter();
  frame = static_cast<std::uint8_t>(frame + 1);
  if (frame > kLastFrame) frame = 0;
  window_->showFrame(frame);
}

void FrmAbout::command1Click() {
  close();
}

}  // namespace sv
