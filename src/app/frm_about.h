// frmAbout: the about box with its four-frame animation.
#pragma once

#include <memory>

#include "app/render_sleep.h"
#include "ui/toolkit.h"

namespace sv {

class Application;

class FrmAbout final : public AboutEvents {
 public:
  explicit FrmAbout(Application& app);

  void load();
  void show();
  void close();
  bool visible() const { return window_ && window_->visible(); }
  // The animation rests while the display is off or the session locked or disconnected, and
  // goes on with the next frame afterwards.
  void presenceChanged(PresenceEvent event) { timer1_.apply(event); }
  bool timer1Running() const { return timer1_.running(); }

  // The handlers.
  void timer1Timer();
  void command1Click() override;

 private:
  Application& app_;
  std::unique_ptr<AboutWindow> window_;
  SleepingTimer timer1_;
};

}  // namespace sv
