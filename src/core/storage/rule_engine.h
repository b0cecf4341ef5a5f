#pragma once
// The rule engine. A rule says: when a wine that matches these criteria is
// added, deleted, modified or tapveled (in this cellar), copy it or move it
// into that other cellar. The record commands call RuleAction right after
// they wrote the record ("Deleted": just before deleting it); at most one
// rule, the first passing one in name order, is performed per event.
//
// Also here: the start-up of the rule and report lists with the automatic
// rule "[ Previous Wines ]", the accessors through which the rules and
// reports read the items of a definition line, and the adoption of rules that
// come with another cellar file.
//
// User-interface thread only.

#include <functional>
#include <string>

#include "core/model/packed_record.h"
#include "platform/string_list.h"

// The heading line of the rules list.
inline constexpr const char *kRuleHeadingLine = "Name,Enabled,Filter,Event,Action,Reserved,Mark";
// The report list's heading as older versions wrote it. The "[ Heading ]"
// definition (ReportHeadingLine) is the heading kept; this one is replaced.
inline constexpr const char *kRuleOldReportHeadingLine =
    "Name,Enabled,Filter,NA1,NA2,Reserved,Mark,\"Report Type,Setup(Units,H,W,GapH,GapW),Font,"
    "Options,Field Lists(Name,Width,Align,Left,Top,Fontname,Fontsize,FontStyle),SortList\"";
// The name of the automatic rule and the file name of its target cellar.
inline constexpr const char *kRulePreviousWines = "[ Previous Wines ]";
inline constexpr const char *kRulePreviousWinesFile = "Previous Wines.clr";
// A rule adds nothing to a target cellar holding more wines than this.
inline constexpr int kRuleTargetRecordLimit = 3950;

// ---- The target of a rule ----

// The tests a rule's target passes before the engine moves or copies a wine
// into it: a ".clr" file (ignoring case), and not the cellar the rule runs in.
bool RuleIsCellarFileName(const std::string &path);
// Two names of one cellar file: the same text ignoring case, or one file.
bool RuleIsSameCellarFile(const std::string &a, const std::string &b);
// A rule's cellar as the "..." button gives it: a name typed without a folder
// (or a path relative to none) is a file of the cellars' folder; a full path,
// one made on Windows and a blank stay as they are.
std::string RuleFullCellarPath(const std::string &typed);

// ---- Start-up ----

// Puts the heading lines at the top of Ini().inisRuleList and inisReportList
// when line 0 is not the heading. A report list headed by the older heading
// gets the current one in its place.
void RuleEnsureHeadings();
// The automatic rule line for the given target cellar path.
std::string RulePreviousWinesLine(const std::string &targetCellar);
// Headings and the automatic rule when missing. The target cellar of a rule
// is made when the rule first moves or copies a wine into it.
void InitRules();

// ---- Definition lines ----

// The parts of a rule line that the engine reads.
struct TRuleParts {
  bool Enabled = false;
  std::string Event;
  std::string EventCellar;
  std::string Action;
  std::string TargetCellar;
  std::string Report;
  // One line per criteria row of the filter; the parsed filter points here.
  TStringList Criteria;
};

// Items 2, 3, 4 and 7 of the line (padded to 8 items); answers whether item 1
// is "Y". A report part of a "Report" type without columns gets its default
// columns (the built-in reports' own, else the Cellar grid's).
bool RuleSplitRuleCsv(const std::string &line, std::string &filter, std::string &event,
                      std::string &action, std::string &report);
// RuleSplitRuleCsv, then the parts split further; the filter becomes the
// blank filter with the rule's criteria rows (it points into parts).
// Answers whether the rule is enabled.
bool RuleParseRule(const std::string &line, TWineFilter &filter, TRuleParts &parts);
// Item 7 of the line; RuleGetReportCsv logs the line first.
std::string RuleGetReportCsv(const std::string &line);
std::string RuleGetReportType(const std::string &line);
std::string RuleGetReportSortCsv(const std::string &line);
// Item 0 of the line; blank for a blank line.
std::string RuleCsvName(const std::string &line);
// The last line of the list whose item 0 is exactly the name; blank when none.
std::string RuleFindRule(const std::string &name, const TStringList &list);

// ---- Running the rules ----

// The working copy of the rules list, refilled on every run; the rules
// dialog shares it.
TStringList &RuleWorkingList();
// The rule names in ascending order, ignoring case, without duplicates. Each
// run adds the names of the rules list; only the rules dialog rebuilds it.
TStringList &RuleNameSet();

// Runs the rules for one event on that record of the open cellar; answers the
// number of the record the performed rule deleted from it, else 0.
int RuleAction(const std::string &event, int recordNumber);
// The record the last RuleAction deleted from the open cellar (0: none);
// RuleAction starts it at 0, the take-out reads it afterwards.
int &RuleRemovedRecordNumber();
// What the last RuleAction did with the wine, for the command's message:
// "moved to " or "copied to " followed by the target cellar; blank when no
// rule acted. RuleAction starts it blank, as does a command before it runs
// the rules.
std::string &RuleLastAction();

// Finishes a move into another cellar that the program's end interrupted,
// when the cellar just opened is its source: the target holds the wine, so the
// source's record of it is removed and the cellar saved (a run-log line says
// so); a target without the wine leaves the record where it is. Nothing for a
// cellar opened read-only.
void RuleFinishInterruptedMove(const std::string &cellar);

// What a rule hands the transfer between cellars when it moves a wine.
struct TRuleTransfer {
  std::string Target;
  // The open cellar, where the wine is now.
  std::string Source;
  // The wine as written by the event (its whole stock moves).
  TCellar Wine = BlankRecord();
  // Stands for the source record when its record number is RecordNumber: the
  // wine is then taken from it, and the source is left to the caller.
  TCellar SourceRecord = BlankRecord();
  // Describes the wine in the source.
  TWineFilter Filter = BlankFilter();
  int RecordNumber = 0;
};

// What the engine reaches above the store, installed by the program.
struct TRuleEngineHooks {
  // Moves the wine's whole stock into the target without asking and leaves
  // the source open; true only when the target took the wine and was saved.
  // Unset, a rule that needs it is logged and performs nothing.
  std::function<bool(const TRuleTransfer &)> transfer;
};
TRuleEngineHooks &RuleEngineHooks();
// No run in progress, no names collected, no hooks.
void ResetRuleEngine();

// ---- Rules from another cellar file ----

// Takes the rules that a restored cellar file brought as the program's rules.
// An enabled rule whose target is not a ".clr" file in the default cellar
// folder, the restored cellar's folder or the folder of a recent cellar is
// disabled, and one message names every such rule.
void RuleAdoptRestoredRules(const TStringList &rules, const std::string &restoredCellar);
