// frmAbout: the about box with its four-frame animation.
#pragma once

#include <memory>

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

  // The handlers.
  void timer1Timer();
  void command1Click() override;

 private:
  Application& app_;
  std::unique_ptr<AboutWindow> window_;
  std::unique_ptr<Timer> timer1_;
};

}  // namespace sv
