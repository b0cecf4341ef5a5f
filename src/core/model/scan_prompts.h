#pragma once
// While the scanning window scans, reminders follow its own options: they show
// when its caller asks for prompts or "Show Tags and Racks" is ticked, and are
// otherwise answered Yes unseen.
//
// The show-tags-and-racks flag says whether taking a bottle out asks which
// bottle through the Tag and Rack Wizard. It is on at the start of the run and
// whenever the scanning window closes; while the window scans it follows its
// "Show Tags and Racks" box, and a queued tag's take-out, whose tag names the
// bottle, switches it off.

// Sets the prompts-enabled flag of the message routines accordingly.
void ScanPromptsEnabled(bool callerAsksForPrompts, bool showTagsAndRacksTicked);

// The show-tags-and-racks flag (see above).
bool &ScanShowTagsAndRacks();
