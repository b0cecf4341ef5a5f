/*
 * Passes one prompt flag to the message routines and stores another.
 */
#include "core/model/scan_prompts.h"

#include "core/text/message_boxes.h"

void ScanPromptsEnabled(bool callerAsksForPrompts, bool showTagsAndRacksTicked) {
  ConfirmSetPromptsEnabled(callerAsksForPrompts || showTagsAndRacksTicked);
}

// Writing through the reference changes it for later callers.
bool &ScanShowTagsAndRacks() {
  static bool on = true;
  return on;
}
