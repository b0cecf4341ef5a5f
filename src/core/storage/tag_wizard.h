#pragma once
// The entry of the Tag and Rack Wizard, through which the commands give a
// record's bottles their tags and rack places, or let the user pick the bottle
// to take out.

#include <string>

#include "core/model/packed_record.h"

// The message with which the adding commands open the wizard on the bottles
// they add.
inline constexpr char kTagWizardAddMessage[] =
    "Modified Tags and Rack Locations will be saved when you press OK";

// The wizard on one record. True on OK (the record then carries the chosen tags
// and places); false on Cancel, with nothing written. The wizard's window is
// not part of the program yet: asked to place added bottles (none included) it
// answers OK and leaves them untagged, so adding wines works; asked to let the
// user choose a bottle it says that it is not built yet and answers as a
// cancelled wizard.
bool TagEditTags(TCellar &record, const std::string &prompt, int bottlesToPlace,
                 const std::string &message);

// The record the wizard wrote itself during the running take-out (0: none);
// the take-out then writes nothing more. Each take-out starts it at 0.
int &TagWizardSavedRecord();

// The definition line that prints tags: the default tag template (printable)
// or the default label template (adhesive) as the wine-tag report named name
// ("_temp_1_Record_Report_" when blank), enabled, without filter, event or
// action, with the tag report's options and no setup or sort of its own.
std::string TagMakeTagPrintReport(bool printable, const std::string &name);
