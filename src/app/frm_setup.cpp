#include "app/frm_setup.h"

#include "app/application.h"
#include "config/settings_file.h"
#include "core/paths.h"
#include "skin/skin_list.h"

namespace sv {

namespace {
enum Button { kOk = 0, kCancel = 1, kApply = 2 };
}  // namespace

FrmSetup::FrmSetup(Application& app) : app_(app) {}

void FrmSetup::load() {
  window_ = app_.toolkit().createChooserWindow(*this, app_.texts());
  // 1. The packages as they are on disk now.
  names_ = listSkinPackages(appPath(app_.appFolder(), kSkinsFolder))
               .value_or(std::vector<std::string>{});
  window_->setItems(names_);
  // 2 and 3. Select the current skin; the last entry stays selected when none matches.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    window_->select(static_cast<int>(i));
    if (names_[i] == app_.settings.skinFileName) break;
  }
  // 4. The check box follows the animation switch.
  window_->setChecked(app_.settings.animationEnabled);
  window_->setApplyEnabled(true);
  // 5. What Cancel puts back.
  initialSkinFileName_ = app_.settings.skinFileName;
  initialAnimationEnabled_ = app_.settings.animationEnabled;
  settingsApplied_ = false;
}

void FrmSetup::show() {
  if (window_) window_->show();
}

void FrmSetup::enable() {
  if (window_) window_->setEnabled(true);
}

void FrmSetup::close() {
  if (window_) window_->close();
  app_.frmSetupClosed(this);
}

void FrmSetup::file1Click() {
  window_->setApplyEnabled(true);
}

void FrmSetup::check1Click() {
  window_->setApplyEnabled(true);
}

std::string FrmSetup::selectedName() const {
  const std::optional<int> index = window_->selectedIndex();
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= names_.size()) return {};
  return names_[static_cast<std::size_t>(*index)];
}

void FrmSetup::writeChoice(const std::string& skinName, bool animationOn) {
  // A failed write still restarts; the overlay then loads what the file holds. A package tried
  // out gives way to the choice.
  app_.endTry();
  writeSettingsFile(app_.appFolder(), skinName, animationOn, app_.codec());
  app_.restartCycle();
}

void FrmSetup::command2Click(int index) {
  switch (index) {
    case kOk:
      writeChoice(selectedName(), window_->checked());
      close();
      break;
    case kCancel:
      if (settingsApplied_) writeChoice(initialSkinFileName_, initialAnimationEnabled_);
      close();
      break;
    case kApply:
      settingsApplied_ = true;
      window_->setApplyEnabled(false);
      // No input until the restarted overlay has loaded the skin and enables the dialog again.
      window_->setEnabled(false);
      writeChoice(selectedName(), window_->checked());
      break;
    default:
      break;
  }
}

}  // namespace sv
