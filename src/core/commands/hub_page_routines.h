#pragma once
// Page resets and shared wine routines of the hub (declarations the page
// events need).

#include <string>

#include "core/model/packed_record.h"

void MainSwitchGuideToRecordCountry(const TCellar &record);
void MainResetPageDisplay();
bool MainCellarHasWine();
void BlankCellarLabelImage();
void MainCellarShowWinemakerNotes(const std::string &notes);
