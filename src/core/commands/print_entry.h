#pragma once
// The print dialog's entries as the commands call them. The print dialog and
// the report engine behind it are not part of this version of the program:
// an entry logs what it was given and tells the user so, and prints nothing.

class TListCellar;

// Opens the print dialog on "( Selected Tags )" for the records (the dialog
// prints from a copy of them).
void DoPrintShowSelectedTags(TListCellar &records);
