// frmSetup: the skin chooser. It lists the packages, switches animation, and tries a choice
// (Apply) before keeping it (Ok) or putting back what was in force when it opened (Cancel).
#pragma once

#include <memory>
#include <string>

#include "ui/toolkit.h"

namespace sv {

class Application;

class FrmSetup final : public ChooserEvents {
 public:
  explicit FrmSetup(Application& app);

  // Form_Load; creates the window without showing it.
  void load();
  void show();
  void enable();
  void close();
  bool visible() const { return window_ && window_->visible(); }
  bool enabled() const { return window_ && window_->enabled(); }

  // The handlers.
  void file1Click() override;
  void check1Click() override;
  void command2Click(int index) override;

  const std::string& initialSkinFileName() const { return initialSkinFileName_; }
  bool initialAnimationEnabled() const { return initialAnimationEnabled_; }
  bool settingsApplied() const { return settingsApplied_; }

 private:
  // The name selected in File1, empty when none is.
  std::string selectedName() const;
  void writeChoice(const std::string& skinName, bool animationOn);

  Application& app_;
  std::unique_ptr<ChooserWindow> window_;
  std::vector<std::string> names_;
  std::string initialSkinFileName_;
  bool initialAnimationEnabled_ = false;
  bool settingsApplied_ = false;
};

}  // namespace sv
