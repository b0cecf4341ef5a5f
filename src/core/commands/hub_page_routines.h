#pragma once
// The hub's page resets and shared wine routines.

#include <string>

// The comma text of the choices for a field's drop-down.
std::string MainFieldChoicesCsv(int xID);
