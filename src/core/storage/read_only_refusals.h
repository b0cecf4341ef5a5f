#pragma once
// The refusals of the commands that would change a read-only cellar: each one
// tells the user why and answers true when the command must not go on.

// Refuses in the program-wide read-only mode (a read-only password is set).
bool MainRefuseIfReadOnlyMode();  // true: refused
// Refuses as above, and for a cellar that is read-only itself.
bool MainRefuseIfReadOnly();  // true: refused
