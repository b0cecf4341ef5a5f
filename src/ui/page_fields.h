#pragma once
// The page fields: the bindings of the two wine pages' name fields and
// option slots to their controls.

// Sets up all 24 option slots from the two page records.
void MainSetupOptionFields();
