#pragma once
// Page-driven commands (declarations the page events need).

#include <string>

void MainAddWineSelectCountry(const std::string &name);
