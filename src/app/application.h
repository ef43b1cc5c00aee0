// The whole system over a toolkit: the process-wide state, the four windows and the start
// sequence. A platform's main creates its toolkit and calls runApplication.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "app/instance.h"
#include "app/render_sleep.h"
#include "config/settings_file.h"
#include "core/clock.h"
#include "skin/load_skin.h"
#include "ui/texts.h"
#include "ui/toolkit.h"

namespace sv {

class FrmMain;
class FrmView;
class ShellWatch;
class FrmSetup;
class FrmAbout;

struct AppEnvironment {
  Toolkit& toolkit;
  std::filesystem::path appFolder;
  const Clock& clock;
  RandomSource& random;
  RenderSchedule renderSchedule = RenderSchedule::WhenChanged;
};

class Application {
 public:
  explicit Application(AppEnvironment env);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start sequence: frmView is created and loaded (which loads frmMain and the skin), then
  // shown. Returns false when the process ended on the way. A command line that names skin
  // packages installs them first, so that the load shows the last one installed.
  bool start(const CommandLine& commandLine = {});

  // What another start of the program handed over (the bytes of app/instance.h, outside input):
  // the packages it names are installed and the last one shown through the restart cycle, or the
  // package of `--try PACKAGE` is shown at once.
  void handOverArrived(std::span<const std::uint8_t> payload);

  // --- A package tried out (`--try PACKAGE`, app/skin_install.h) ---
  // frmView loads it in place of the skin qx.ini names, until the next try, a change of skin in
  // the menu or the chooser, or the end of the process. It is never copied into the skins folder
  // and qx.ini is never written for it. Empty when no package is tried out.
  const std::filesystem::path& triedPackage() const { return triedPackage_; }
  // For a load: whether the tried package is still a package that can be shown. One that has
  // gone or become no skin since (its author's tool took it away) ends the try, without a word.
  bool tryStillShowable();
  // A skin chosen in the menu or the chooser ends the try.
  void endTry() { triedPackage_.clear(); }

  Toolkit& toolkit() { return env_.toolkit; }
  const std::filesystem::path& appFolder() const { return env_.appFolder; }
  const Clock& clock() const { return env_.clock; }
  RandomSource& random() { return env_.random; }
  const AnsiCodec& codec() const { return env_.toolkit.ansiCodec(); }
  // The texts of the language the program speaks, chosen once as it starts (ui/language.h).
  const Texts& texts() const { return *texts_; }
  // Where the taskbars are, for the whole run (app/shell_watch.h).
  ShellWatch& shellWatch() { return *shellWatch_; }

  // Process-wide state: the two settings and the skin record with its counters.
  ProcessSettings settings;
  SkinState skinState;

  // frmMain, loaded on first use. Null when its load ended the process (no skin).
  FrmMain* frmMain();
  // frmView as it stands: null when it is not loaded.
  FrmView* frmView();
  // "Show frmView": loads it first when it is not loaded, then shows it. A call while its load
  // is still running (a tick from inside a message box of that load) does nothing. Returns
  // false when the process ended.
  bool showFrmView();
  void unloadFrmView();

  // frmSetup exists while it is open.
  FrmSetup* frmSetup();
  void showFrmSetup();
  void frmSetupClosed(const FrmSetup* which);

  void showFrmAbout();
  void frmAboutClosed(const FrmAbout* which);
  // The about box's frame counter outlives the box.
  std::uint8_t& aboutFrameCounter() { return aboutFrameCounter_; }

  // The restart cycle, after the settings file has been written: unload frmView, enable the
  // timer of frmMain, show the splash.
  void restartCycle();

  // What the system has reported about the display and the session, for windows that start
  // now; each report also goes to frmView and the about box as it comes.
  const SleepReasons& presence() const { return presence_; }
  RenderSchedule renderSchedule() const { return env_.renderSchedule; }
  void presenceChanged(PresenceEvent event);

  // Ends the process at once.
  void endProcess();
  bool ended() const { return ended_; }

 private:
  // Installs the packages the command line names; true when one was installed and qx.ini now
  // names the last of them.
  bool installPackages(const CommandLine& commandLine);
  // Checks the package of a try as an install does and takes it as the tried package; false,
  // after the install's message, when it cannot be shown.
  bool takeTry(const std::filesystem::path& package);
  // Shows the tried package now: frmView is loaded anew, without the splash of a restart.
  void showTriedPackage();
  // The animation switch qx.ini gives now: a load has read it, or, before the first load, the
  // file on disk (on when there is none, as the default writer would make it).
  bool currentAnimationSwitch() const;

  AppEnvironment env_;
  const Texts* texts_;
  bool ended_ = false;
  bool settingsRead_ = false;
  SleepReasons presence_;
  std::filesystem::path triedPackage_;
  std::uint8_t aboutFrameCounter_ = 0;
  // Made first and dropped last: every frmView asks it where the taskbars are.
  std::unique_ptr<ShellWatch> shellWatch_;
  std::unique_ptr<FrmMain> frmMain_;
  bool frmMainLoadFailed_ = false;
  // Closed windows wait here until the next window of their kind takes their place, so a
  // handler that closes its own window never runs on freed memory.
  std::unique_ptr<FrmView> frmView_, retiredFrmView_;
  std::unique_ptr<FrmSetup> frmSetup_, retiredFrmSetup_;
  std::unique_ptr<FrmAbout> frmAbout_, retiredFrmAbout_;
};

// Runs the system: the start sequence, then the platform's event loop (run by `eventLoop`,
// which a headless caller may leave empty). Returns the process exit code. `running`, when
// given, is told the application once it has started and null before it goes (an observer,
// such as the end-to-end host's report).
int runApplication(const AppEnvironment& env, const CommandLine& commandLine,
                   const std::function<int()>& eventLoop,
                   const std::function<void(Application*)>& running = nullptr);
int runApplication(const AppEnvironment& env, const std::function<int()>& eventLoop,
                   const std::function<void(Application*)>& running = nullptr);

}  // namespace sv
