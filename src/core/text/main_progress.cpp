#include "core/text/main_progress.h"

#include <string>

#include "core/text/hub.h"
#include "core/text/message_driver.h"
#include "core/text/system_utils.h"

namespace {

// The bar moves at most once in this part of its range.
constexpr int kStepDivisor = 20;
// A started job may first move this part of its range before its start.
constexpr int kLeadDivisor = 40;

// The job that started the bar, the position at which its bar next moves and
// the last position a counting job reached.
struct TProgressState {
  int ProgressJob = 0;
  int ProgressNextStep = 0;
  int ProgressCounted = 0;
};

TProgressState &progress() {
  static TProgressState state;
  return state;
}

bool progressShown() {
  const THub &hub = Hub();
  return hub.MainFormExists && hub.MainSchedulerAllowed;
}

bool isRunningJob(int job) { return progressShown() && progress().ProgressJob == job; }

std::string withoutAspx(std::string_view caption) {
  std::string text(caption);
  for (size_t at = text.find("Aspx"); at != std::string::npos; at = text.find("Aspx", at))
    text.erase(at, 4);
  return text;
}

}  // namespace

void MainProgressStart(int job, int position, int maximum, std::string_view caption,
                       std::string_view message) {
  if (!progressShown()) return;
  TProgressState &state = progress();
  // A bar that the web queue or nobody held may not have been painted yet.
  if (state.ProgressJob == 0 || state.ProgressJob == kProgressJobWeb) UtilProcessMessages(false);
  state.ProgressJob = job;
  // The bar's range is the job's own: a range left over from the previous job
  // would step this one too often or never.
  state.ProgressNextStep = position - maximum / kLeadDivisor;
  state.ProgressCounted = position;
  Hub().MainProgressOwner = job;
  TConfirm &confirm = Confirm();
  confirm.progressOwner = job;
  confirm.maximum = maximum;
  confirm.minimum = position;
  confirm.position = position;
  confirm.progressCaption = withoutAspx(caption);
  confirm.progressHint = std::string(message);
}

void MainProgressStep(int job, int position) {
  if (!isRunningJob(job)) return;
  TProgressState &state = progress();
  if (position < state.ProgressNextStep) return;
  state.ProgressNextStep += Confirm().maximum / kStepDivisor;
  Confirm().position = position;
}

void MainProgressPosition(int job, int position) {
  if (!isRunningJob(job)) return;
  if (position < progress().ProgressNextStep) return;
  Confirm().position = position;
}

void MainProgressEnd(int job, bool) {
  if (!isRunningJob(job) || Hub().MainClosing) return;
  MainSetStatus("");
  Confirm().progressCaption.clear();
}

void mainProgressStepOne(int job) {
  if (!isRunningJob(job)) return;
  MainProgressStep(job, ++progress().ProgressCounted);
}

int MainProgressJob() { return progress().ProgressJob; }

void ResetMainProgress() { progress() = TProgressState{}; }
