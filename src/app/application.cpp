#include "app/application.h"

#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_setup.h"
#include "app/frm_view.h"
#include "app/shell_watch.h"
#include "app/skin_install.h"
#include "ui/language.h"

namespace sv {

Application::Application(AppEnvironment env)
    : env_(std::move(env)),
      texts_(&textsFor(
          chooseLanguage(env_.toolkit.languageInputs(), languageCodes(), kFallbackLanguage))) {
  // The faces follow the shell while frmView is loaded; during a load or a restart there is
  // nothing to follow, and the next load looks anew.
  shellWatch_ = std::make_unique<ShellWatch>(
      env_.toolkit,
      [this] {
        if (!ended_ && frmView_ && frmView_->loaded()) frmView_->followShell();
      },
      [this] {
        if (!ended_ && frmView_ && frmView_->loaded()) frmView_->checkShell();
      },
      [this] {
        if (!ended_ && frmView_ && frmView_->loaded()) frmView_->lookAtBackdrops();
      });
}

Application::~Application() {
  env_.toolkit.setShellRestartHandler(nullptr);
  env_.toolkit.setHandOverHandler(nullptr);
  env_.toolkit.setEndRequestHandler(nullptr);
  env_.toolkit.setPresenceHandler(nullptr);
  env_.toolkit.setTimeChangeHandler(nullptr);
}

bool Application::start(const CommandLine& commandLine) {
  // A new taskbar has a new clock window: the overlay joins it the way it joins after a change of
  // skin, reading the settings anew.
  env_.toolkit.setShellRestartHandler([this] {
    if (!ended_ && frmMain_) restartCycle();
  });
  env_.toolkit.setHandOverHandler(
      [this](std::span<const std::uint8_t> payload) { handOverArrived(payload); });
  // Asked to end from outside (the uninstaller, before it removes the program): at once, as the
  // exit command does after its question.
  env_.toolkit.setEndRequestHandler([this] { endProcess(); });
  // Before anything is loaded, so that the load reads the qx.ini just written, or shows the
  // package tried out.
  if (const std::optional<std::filesystem::path> tried = tryRequest(commandLine)) {
    if (!tried->empty()) takeTry(*tried);
  } else {
    installPackages(commandLine);
  }
  if (ended_) return false;
  // The load below reads the settings, and a hand-over comes only after it.
  settingsRead_ = true;
  env_.toolkit.setPresenceHandler([this](PresenceEvent event) { presenceChanged(event); });
  env_.toolkit.setTimeChangeHandler([this] {
    if (!ended_ && frmView_) frmView_->timeChanged();
  });
  // frmView is the first window: its load runs before anything is visible.
  return showFrmView();
}

void Application::handOverArrived(std::span<const std::uint8_t> payload) {
  if (ended_) return;
  const std::optional<CommandLine> commandLine = decodeHandOver(payload);
  // Anything but a payload of our own format is dropped unread; an empty command line (a second
  // start without arguments) asks for nothing.
  if (!commandLine) return;
  if (const std::optional<std::filesystem::path> tried = tryRequest(*commandLine)) {
    if (!tried->empty() && takeTry(*tried) && !ended_) showTriedPackage();
    return;
  }
  if (!installPackages(*commandLine) || ended_) return;
  // The package just installed is shown, as it is without a try.
  endTry();
  // The skin list was read when frmMain loaded; the new package must be in the menu.
  if (FrmMain* m = frmMain()) m->reloadSkinList();
  restartCycle();
}

bool Application::installPackages(const CommandLine& commandLine) {
  std::optional<std::string> shown;
  for (const std::string& argument : commandLine.arguments) {
    const std::filesystem::path source = argumentPath(commandLine.workingFolder, argument);
    if (source.empty()) continue;
    const InstallOutcome outcome =
        installSkinPackage(env_.toolkit, texts(), env_.appFolder, codec(), source);
    if (ended_) return false;
    if (outcome.result == InstallResult::Installed) shown = outcome.skinName;
  }
  if (!shown) return false;
  // A failed write leaves the old choice; the package is in the menu all the same.
  writeSettingsFile(env_.appFolder, *shown, currentAnimationSwitch(), codec());
  return true;
}

bool Application::takeTry(const std::filesystem::path& package) {
  if (const std::optional<MessageSpec> refusal =
          packageRefusal(texts(), package, codec(), PackageNameUse::Nowhere)) {
    env_.toolkit.showMessage(*refusal);
    return false;
  }
  triedPackage_ = package;
  return true;
}

bool Application::tryStillShowable() {
  if (triedPackage_.empty()) return false;
  if (checkPackageFile(triedPackage_) == PackageCheck::Skin) return true;
  endTry();
  return false;
}

void Application::showTriedPackage() {
  // Inside a message box of a load that is still running: that load must end first, and the
  // restart cycle brings the overlay back after it, as it does for an install.
  if (frmView_ && frmView_->loading()) {
    restartCycle();
    return;
  }
  // An author tries each change as it is saved: the overlay goes and comes back with the new
  // face at once, and no splash comes up over the author's work every time.
  unloadFrmView();
  showFrmView();
}

bool Application::currentAnimationSwitch() const {
  if (settingsRead_) return settings.animationEnabled;
  ProcessSettings onDisk;
  bool missing = false;
  readSettingsFile(env_.appFolder, onDisk, codec(), [&missing] {
    missing = true;
    return true;
  });
  return missing || onDisk.animationEnabled;
}

FrmMain* Application::frmMain() {
  if (ended_ || frmMainLoadFailed_) return nullptr;
  if (!frmMain_) {
    frmMain_ = std::make_unique<FrmMain>(*this);
    if (!frmMain_->load()) {
      frmMainLoadFailed_ = true;
      return nullptr;
    }
  }
  return frmMain_.get();
}

FrmView* Application::frmView() {
  return frmView_.get();
}

bool Application::showFrmView() {
  if (ended_) return false;
  if (frmView_ && frmView_->loading()) return true;
  if (!frmView_ || !frmView_->loaded()) {
    if (frmView_) retiredFrmView_ = std::move(frmView_);
    frmView_ = std::make_unique<FrmView>(*this);
    if (!frmView_->load()) return false;
  }
  frmView_->show();
  return !ended_;
}

void Application::unloadFrmView() {
  if (!frmView_) return;
  frmView_->unload();
  retiredFrmView_ = std::move(frmView_);
}

FrmSetup* Application::frmSetup() {
  return frmSetup_.get();
}

void Application::showFrmSetup() {
  if (ended_) return;
  if (!frmSetup_) {
    retiredFrmSetup_.reset();
    frmSetup_ = std::make_unique<FrmSetup>(*this);
    frmSetup_->load();
  }
  frmSetup_->show();
}

void Application::frmSetupClosed(const FrmSetup* which) {
  if (frmSetup_ && frmSetup_.get() == which) retiredFrmSetup_ = std::move(frmSetup_);
}

void Application::showFrmAbout() {
  if (ended_) return;
  if (!frmAbout_) {
    retiredFrmAbout_.reset();
    frmAbout_ = std::make_unique<FrmAbout>(*this);
    frmAbout_->load();
  }
  frmAbout_->show();
}

void Application::frmAboutClosed(const FrmAbout* which) {
  if (frmAbout_ && frmAbout_.get() == which) retiredFrmAbout_ = std::move(frmAbout_);
}

void Application::restartCycle() {
  unloadFrmView();
  if (FrmMain* m = frmMain()) {
    m->enableTimer1();
    m->show();
  }
}

void Application::presenceChanged(PresenceEvent event) {
  if (ended_) return;
  presence_.apply(event);
  // frmView may compose a frame on waking; nothing in it closes the about box.
  if (frmView_) frmView_->presenceChanged(event);
  if (frmAbout_) frmAbout_->presenceChanged(event);
}

void Application::endProcess() {
  if (ended_) return;
  ended_ = true;
  env_.toolkit.endProcess();
}

int runApplication(const AppEnvironment& env, const CommandLine& commandLine,
                   const std::function<int()>& eventLoop,
                   const std::function<void(Application*)>& running) {
  Application app(env);
  if (!app.start(commandLine)) return 0;
  if (running) running(&app);
  const int code = eventLoop ? eventLoop() : 0;
  if (running) running(nullptr);
  return code;
}

int runApplication(const AppEnvironment& env, const std::function<int()>& eventLoop,
                   const std::function<void(Application*)>& running) {
  return runApplication(env, CommandLine{}, eventLoop, running);
}

}  // namespace sv
