#pragma once
// The rule engine's move of a whole wine into another cellar, carried out by
// the transfer between cellars (core/commands/wine_transfer).

#include "core/storage/rule_engine.h"

// Moves the wine's whole stock into the rule's target without asking: a wine
// the target holds under other user fields becomes a record of its own. True
// only when the target took the wine and was saved.
bool RuleTransferWine(const TRuleTransfer &transfer);
