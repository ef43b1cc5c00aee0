// A test double for the window side of a skin load: it records what it was asked to do.
#pragma once

#include <string>
#include <vector>

#include "skin/load_skin.h"
#include "ui/message.h"

namespace sv::test {

class RecordingLoadHost : public SkinLoadHost {
 public:
  void showMessage(const MessageSpec& message) override {
    messages.push_back(message);
    calls.push_back("message");
  }
  void endProcess() override {
    processEnded = true;
    calls.push_back("endProcess");
  }
  void enableRenderTimer() override { calls.push_back("enableRenderTimer"); }
  void settleChooserDialog() override { calls.push_back("settleChooserDialog"); }
  void hideSplash() override { calls.push_back("hideSplash"); }

  std::vector<MessageSpec> messages;
  std::vector<std::string> calls;
  bool processEnded = false;
};

}  // namespace sv::test
