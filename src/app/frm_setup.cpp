#include "app/frm_setup.h"

#include "app/application.h"
#include "app/frm_view.h"
#include "config/settings_file.h"
#include "core/paths.h"
#include "skin/skin_list.h"

namespace sv {

namespace {
enum Button { kOk = 0, kCancel = 1, kApply = 2 };
// Faces are made in slices of this much work at most, between the window's messages.
constexpr std::int64_t kMakeSliceMs = 25;
// The faces look at the primary taskbar at least this often, for its colour.
constexpr int kLookAtTaskbarMs = 1000;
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

  // The faces, made as their rows come into view.
  lastConditions_ = FaceConditions{};
  lastConditions_.ground = app_.toolkit().buttonFaceColour();
  lastConditions_.tone = taskbarTone(lastConditions_.ground);
  faces_ = std::make_unique<ChooserFaces>(
      ChooserFaces::Environment{appPath(app_.appFolder(), kSkinsFolder), app_.codec(),
                                app_.clock()},
      names_, faceConditions());
  Toolkit& tk = app_.toolkit();
  makeTimer_ = tk.createTimer(1, false, [this] { makeFaces(); });
  faceTimer_ = tk.createTimer(kRenderTickMs, false, [this] { tickFaces(); });
  window_->setFaceSource(faces_.get());
}

std::int64_t FrmSetup::nowMs() {
  return app_.toolkit().shell().monotonicMs();
}

FaceConditions FrmSetup::faceConditions() {
  FaceConditions c = lastConditions_;
  c.animation = window_ ? window_->checked() : app_.settings.animationEnabled;
  const FrmView* view = app_.frmView();
  if (view && view->loaded() && view->faces().count() > 0) {
    const TaskbarFaces& faces = view->faces();
    const Size clock = view->surfaces().picTime.size();
    if (clock.width > 0 && clock.height > 0) c.clock = clock;
    // The ground and the set of the primary face, as it shows them now.
    const FaceLook look = faces.look(0, view->skin());
    c.ground = look.ground;
    c.tone = faces.tone(0).value_or(taskbarTone(c.ground));
    const int dpi = app_.toolkit().shell().windowTree().dpi(faces.taskbar(0));
    c.taskbarDpi = dpi > 0 ? dpi : 96;
  }
  lastConditions_ = c;
  return c;
}

void FrmSetup::rowsInView(int first, int last) {
  if (!faces_) return;
  faces_->setRowsInView(first, last);
  if (faces_->wantsMaking()) makeTimer_->setEnabled(true);
  scheduleFaceTick();
}

void FrmSetup::makeFaces() {
  if (!faces_) return;
  const std::int64_t start = nowMs();
  // Each made face is drawn at once; the window draws between the slices.
  while (const std::optional<int> made = faces_->makeNext(nowMs())) {
    window_->faceChanged(*made);
    if (nowMs() - start >= kMakeSliceMs) break;
  }
  if (!faces_->wantsMaking()) makeTimer_->setEnabled(false);
  scheduleFaceTick();
}

void FrmSetup::tickFaces() {
  if (!faces_) return;
  const std::int64_t now = nowMs();
  if (faces_->setConditions(faceConditions(), now)) {
    for (int i = 0; i < static_cast<int>(faces_->rowCount()); ++i) window_->faceChanged(i);
    if (faces_->wantsMaking()) makeTimer_->setEnabled(true);
  }
  for (const int i : faces_->tick(now)) window_->faceChanged(i);
  scheduleFaceTick();
}

void FrmSetup::scheduleFaceTick() {
  if (!faces_) return;
  const std::optional<std::int64_t> ms = faces_->msUntilChange(nowMs());
  faceTimer_->setNextTick(
      static_cast<int>(std::min<std::int64_t>(ms.value_or(kLookAtTaskbarMs), kLookAtTaskbarMs)));
}

void FrmSetup::dropFaces() {
  // While the chooser is shut, the program holds no face but its own.
  if (window_) window_->setFaceSource(nullptr);
  makeTimer_.reset();
  faceTimer_.reset();
  faces_.reset();
}

void FrmSetup::show() {
  if (window_) window_->show();
}

void FrmSetup::enable() {
  if (window_) window_->setEnabled(true);
}

void FrmSetup::close() {
  dropFaces();
  if (window_) window_->close();
  app_.frmSetupClosed(this);
}

void FrmSetup::file1Click() {
  window_->setApplyEnabled(true);
}

void FrmSetup::check1Click() {
  window_->setApplyEnabled(true);
  // The faces animate, or stand still, as the check box says now.
  tickFaces();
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
