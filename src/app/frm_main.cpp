#include "app/frm_main.h"

#include "app/application.h"
#include "app/frm_view.h"
#include "app/messages.h"
#include "config/settings_file.h"
#include "core/paths.h"
#include "skin/skin_list.h"
#include "ui/menu_template.h"
#include "ui/texts.h"

namespace sv {

namespace {
constexpr int kTimer1IntervalMs = 50;
}  // namespace

FrmMain::FrmMain(Application& app) : app_(app) {
  menu_.entries = popupMenuEntries(app_.texts());
}

bool FrmMain::load() {
  window_ = app_.toolkit().createSplashWindow();
  // Timer1 runs from the moment the window loads; its first tick finds frmView shown.
  timer1_ = app_.toolkit().createTimer(kTimer1IntervalMs, true, [this] { timer1Timer(); });

  // File1: pattern "*.qxs", folder "\skins". A folder that does not exist leaves the list empty.
  skinList_ = listSkinPackages(appPath(app_.appFolder(), kSkinsFolder))
                  .value_or(std::vector<std::string>{});

  // Selecting entry 0 of an empty list is error 381.
  if (skinList_.empty()) {
    app_.toolkit().showMessage(noSkinMessage(app_.texts()));
    app_.endProcess();
    return false;
  }
  buildSkinItems();
  return true;
}

void FrmMain::buildSkinItems() {
  menu_.skinItems.clear();
  for (std::size_t i = 0; i < skinList_.size(); ++i) {
    file1Selection_ = static_cast<int>(i);
    menu_.skinItems.push_back(SkinMenuItem{skinList_[i], false, true});
  }
}

void FrmMain::reloadSkinList() {
  std::vector<std::string> listed = listSkinPackages(appPath(app_.appFolder(), kSkinsFolder))
                                        .value_or(std::vector<std::string>{});
  if (listed.empty()) return;
  skinList_ = std::move(listed);
  buildSkinItems();
}

std::string FrmMain::selectFirstSkin() {
  if (skinList_.empty()) return {};
  file1Selection_ = 0;
  return skinList_[0];
}

void FrmMain::tickSkinItems(const std::string& skinFileName) {
  for (SkinMenuItem& item : menu_.skinItems) item.checked = item.caption == skinFileName;
}

void FrmMain::popUpMenu() {
  const std::optional<MenuChoice> choice = app_.toolkit().popupMenu(menu_);
  if (choice && !app_.ended()) runMenuChoice(*choice);
}

void FrmMain::runMenuChoice(const MenuChoice& choice) {
  switch (choice.item) {
    case MenuItem::SetDateTime:
      mnuSetDateTimeClick();
      break;
    case MenuItem::Setup:
      mnuSetupClick();
      break;
    case MenuItem::SkinName:
      mnuSkinNameClick(choice.skinIndex);
      break;
    case MenuItem::About:
      mnuAboutClick();
      break;
    case MenuItem::Exit:
      mnuExitClick();
      break;
  }
}

void FrmMain::timer1Timer() {
  // A tick from inside a message box of a load that is still running: not a second load.
  if (FrmView* view = app_.frmView(); view && view->loading()) return;
  if (!app_.showFrmView()) return;
  timer1_->setEnabled(false);
}

void FrmMain::mnuSetDateTimeClick() {
  app_.toolkit().startProgram(
      {std::string(texts::kControlPanelProgram), std::string(texts::kControlPanelArguments)});
}

void FrmMain::mnuSetupClick() {
  app_.showFrmSetup();
}

void FrmMain::mnuSkinNameClick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= menu_.skinItems.size()) return;
  // A failed write still restarts: the overlay then loads what the file holds. A package tried
  // out gives way to the skin chosen.
  app_.endTry();
  writeSettingsFile(app_.appFolder(), menu_.skinItems[static_cast<std::size_t>(index)].caption,
                    app_.settings.animationEnabled, app_.codec());
  app_.restartCycle();
}

void FrmMain::mnuAboutClick() {
  app_.showFrmAbout();
}

void FrmMain::mnuExitClick() {
  if (app_.toolkit().showMessage(exitQuestionMessage(app_.texts())) == MessageAnswer::Yes)
    app_.endProcess();
}

void FrmMain::show() {
  window_->show();
}
void FrmMain::hide() {
  window_->hide();
}
bool FrmMain::visible() const {
  return window_->visible();
}
void FrmMain::enableTimer1() {
  timer1_->setEnabled(true);
}
bool FrmMain::timer1Enabled() const {
  return timer1_->enabled();
}

}  // namespace sv
