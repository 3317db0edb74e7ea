/*
 * Keeps one flag for unsaved local configuration changes and, when it is set, has Exit offer to
 * write the image before returning its result.
 */
#include "shell/screens/local_configuration.h"

#include "ui/scratch_text.h"
#include "shell/screens/hub_config.h"
#include "ui/alert_boxes.h"

namespace hub::shell {
namespace {

bool gChanged = false;

}  // namespace

bool LocalConfigurationsChanged() { return gChanged; }
void SetLocalConfigurationsChanged(bool changed) { gChanged = changed; }

uint8_t AskSaveLocalConfigurations(const HubDataImage& image) {
  const ui::ScratchText yes("Yes"), no("No");
  const ui::ScratchText line1("Local configuration(s) have changed"), line2("do you want to save the changes?");
  const uint16_t answer =
      ui::AskChoice(0, 0, 520, 48, yes.ptr(), no.ptr(), lib::kNilPtr, line1.ptr(), line2.ptr(), lib::kNilPtr);
  // Answer 0 is the first choice, Yes. The flag is cleared after either answer, so a following
  // Exit does not ask again.
  if (answer == 0) SaveHubDataFile(image, DataFileName());
  gChanged = false;
  return 2;
}

uint8_t ExitShell(const HubDataImage& image, FarPtr) {
  if (gChanged) AskSaveLocalConfigurations(image);
  return kResultExit;
}

}  // namespace hub::shell
