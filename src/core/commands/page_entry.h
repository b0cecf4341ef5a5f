#pragma once
// Small routines the Cellar and Add Wine pages call while the user types:
// stepping a number with the spin buttons, turning cases and loose bottles into
// a stock, the colour dialog's start value, checking that a linked label file
// is a picture, and the per-record line of the data contribution.

#include <string>
#include <vector>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// Steps the text of a number box (Algorithms of the spin buttons): blank or
// "n/a" gives the default; "$" is dropped and a trailing "*" kept. Answers
// the new text; written is false when the box keeps its text.
std::string MainSpinText(const std::string &text, double step, double fallback, double maximum,
                         double minimum, bool &written);
// The same on a record's field.
void MainSpinRecordField(TCellar &record, int xID, double step, double fallback, double maximum,
                         double minimum);
// The Cellar page's value box: by 5 from 100, by 1 from 25, else by 0.5.
std::string MainSpinCellarValue(const std::string &text, int direction);

// Cases and loose bottles into the record's stock; the boxes' new texts.
struct TCasesAndBottles {
  int Cases = 0;
  int Bottles = 0;
};
TCasesAndBottles MainCasesToStock(const std::string &bottlesText, const std::string &casesText,
                                  TCellar &record);

// The record a cleared Add Wine page starts from (MainClearAddWineFields):
// bought today, one bottle, the default bottles per case, and the user fields'
// and notes' default values.
TCellar MainNewAddWineRecord();

// The colour the colour dialog starts at.
int MainChooseColorStart(int start);

// True when the file holds a BMP, GIF, JPEG or PNG picture (by its content).
bool MainIsImageFile(const std::string &path);
// The check of a chosen label file: blank when it may be linked, else the
// message to show.
std::string MainLinkLabelImageRefusal(const std::string &path);

// The contribution line of a record: its identifying fields as one CSV line
// followed by ",[br]".
std::string MainInfoContributeLine(const TCellar &record);
// Adds a non-empty line the list does not hold yet.
void MainInfoContributeAddLine(const std::string &line, TStringList &list);
// The line of every record of the open cellar not contributed yet (its
// contributed field blank), each line once, and the records' numbers.
void MainInfoContributeCollect(TStringList &list, std::vector<int> &records);
// Stamps the records as contributed on the date; only once their lines were
// sent.
void MainInfoContributeMarkRecords(const std::vector<int> &records, const std::string &date);
