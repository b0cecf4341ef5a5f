#pragma once
// While the scanning window scans, reminders follow its own options: they show
// when its caller asks for prompts or "Show Tags and Racks" is ticked, and are
// otherwise answered Yes unseen.

// Sets the prompts-enabled flag of the message routines accordingly.
void ScanPromptsEnabled(bool callerAsksForPrompts, bool showTagsAndRacksTicked);
