// frmSetup: the skin chooser. It lists the packages, each with its face beside its name
// (app/chooser_faces.h), switches animation, and tries a choice (Apply) before keeping it (Ok)
// or putting back what was in force when it opened (Cancel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/chooser_faces.h"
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
  void rowsInView(int first, int last) override;

  // The faces beside the names; null once the dialog has closed.
  const ChooserFaces* faces() const { return faces_.get(); }
  const std::string& initialSkinFileName() const { return initialSkinFileName_; }
  bool initialAnimationEnabled() const { return initialAnimationEnabled_; }
  bool settingsApplied() const { return settingsApplied_; }

 private:
  // The name selected in File1, empty when none is.
  std::string selectedName() const;
  void writeChoice(const std::string& skinName, bool animationOn);
  // How the primary taskbar would show a face now; the last known where frmView is not loaded.
  FaceConditions faceConditions();
  // The timers' ticks: faces made for the rows in view, a few at a time; the live faces composed
  // where they change.
  void makeFaces();
  void tickFaces();
  void scheduleFaceTick();
  std::int64_t nowMs();
  void dropFaces();

  Application& app_;
  std::unique_ptr<ChooserWindow> window_;
  std::vector<std::string> names_;
  std::unique_ptr<ChooserFaces> faces_;
  std::unique_ptr<Timer> makeTimer_, faceTimer_;
  FaceConditions lastConditions_;
  std::string initialSkinFileName_;
  bool initialAnimationEnabled_ = false;
  bool settingsApplied_ = false;
};

}  // namespace sv
