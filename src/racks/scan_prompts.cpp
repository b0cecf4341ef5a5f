/*
 * Reports prompts as enabled when at least one flag is true.
 */
#include "racks/scan_prompts.h"

#include "foundation/message_boxes.h"

void ScanPromptsEnabled(bool callerAsksForPrompts, bool showTagsAndRacksTicked) {
  ConfirmSetPromptsEnabled(callerAsksForPrompts || showTagsAndRacksTicked);
}
