#pragma once
// The print dialog's entries as the commands call them. The dialog is a
// window: the core reaches it through PrintHooks, which the window fills.

#include <functional>
#include <string>

class TListCellar;

// What the commands reach of the print dialog.
struct TPrintHooks {
  // Opens the print dialog on a report or view name (blank: the "Report Name"
  // setting) with the chosen records (nullptr: none); it prints from a copy.
  std::function<void(const std::string &name, TListCellar *records)> ShowPrintDialog;
};
TPrintHooks &PrintHooks();

// Opens the print dialog on "( Selected Tags )" for the records.
void DoPrintShowSelectedTags(TListCellar &records);
// Opens the print dialog on the report or view (blank: the last one).
void DoPrintShowPrintDialogFor(const std::string &name);
