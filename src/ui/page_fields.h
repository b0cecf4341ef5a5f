#pragma once
// Page fields and option slots (declarations the page events need).

void MainChooseSlotField(int slot);
