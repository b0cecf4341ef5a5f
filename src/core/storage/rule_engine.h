#pragma once
// The rule engine's start-up: the heading lines of the rule and report lists and
// the automatic rule "[ Previous Wines ]".

#include <string>

// The heading line of the rules list.
inline constexpr const char *kRuleHeadingLine = "Name,Enabled,Filter,Event,Action,Reserved,Mark";

// Puts the heading lines at the top of Ini().inisRuleList and inisReportList when
// line 0 is not exactly the heading.
void RuleEnsureHeadings();
// The automatic rule line for the given target cellar path.
std::string RulePreviousWinesLine(const std::string &targetCellar);
// Headings, the automatic rule when missing, and its empty target cellar when absent.
void InitRules();

// Runs the enabled rules whose event matches on that record of the open
// cellar. The rule actions come with the rules themselves; until then no rule
// runs, and every record change still ends here.
void RuleAction(const std::string &event, int recordNumber);

// The record a "Move wine" rule moved to another cellar and deleted here in
// the last RuleAction (0: none); RuleAction starts it at 0.
int &RuleMovedWine();
