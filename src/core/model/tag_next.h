#pragma once
// The "Tag Next" setting as it stood when the Tag and Rack Wizard last opened,
// before it allocated any tag. The undo keeps it with each snapshot and puts
// it back into "Tag Next" when it undoes, so undone bottles give their tag
// numbers back.

#include <string>

std::string &TagNextBeforeWizard();
