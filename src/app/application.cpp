#include "app/application.h"

#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_setup.h"
#include "app/frm_view.h"

namespace sv {

Application::Application(AppEnvironment env) : env_(std::move(env)) {}

Application::~Application() {
  env_.toolkit.setShellRestartHandler(nullptr);
  env_.toolkit.setPresenceHandler(nullptr);
}

bool Application::start() {
  // A new taskbar has a new clock window: the overlay joins it the way it joins after a change of
  // skin, reading the settings anew.
  env_.toolkit.setShellRestartHandler([this] {
    if (!ended_ && frmMain_) restartCycle();
  });
  env_.toolkit.setPresenceHandler([this](PresenceEvent event) { presenceChanged(event); });
  // frmView is the first window: its load runs before anything is visible.
  return showFrmView();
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

int runApplication(const AppEnvironment& env, const std::function<int()>& eventLoop,
                   const std::function<void(Application*)>& running) {
  Application app(env);
  if (!app.start()) return 0;
  if (running) running(&app);
  const int code = eventLoop ? eventLoop() : 0;
  if (running) running(nullptr);
  return code;
}

}  // namespace sv
