// frmMain: the skin list, the popup menu and its commands, the splash shown while the overlay
// restarts, and the timer that brings the overlay back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace sv {

class Application;

class FrmMain {
 public:
  explicit FrmMain(Application& app);

  // Form_Load: lists the skins and builds the skin items. False when there is no skin: the
  // error 381 message was shown and the process ended.
  bool load();

  const std::vector<std::string>& skinList() const { return skinList_; }
  // Lists the skins folder again and rebuilds the skin items, after a package was installed
  // while the program ran. An empty listing keeps the items there were.
  void reloadSkinList();
  // Selects the first entry of the skin list and gives its name (what the default writer takes).
  std::string selectFirstSkin();

  const PopupMenu& menu() const { return menu_; }
  // Ticks the skin item whose caption equals `skinFileName` exactly; unticks all others.
  void tickSkinItems(const std::string& skinFileName);

  // Pops the menu up at the mouse pointer and runs the chosen command.
  void popUpMenu();
  void runMenuChoice(const MenuChoice& choice);

  // The handlers.
  void timer1Timer();
  void mnuSetDateTimeClick();
  void mnuSetupClick();
  void mnuSkinNameClick(int index);
  void mnuAboutClick();
  void mnuExitClick();

  void show();
  void hide();
  bool visible() const;
  void enableTimer1();
  bool timer1Enabled() const;

 private:
  void buildSkinItems();

  Application& app_;
  std::unique_ptr<SplashWindow> window_;
  std::unique_ptr<Timer> timer1_;
  std::vector<std::string> skinList_;
  int file1Selection_ = -1;
  PopupMenu menu_;
};

}  // namespace sv
