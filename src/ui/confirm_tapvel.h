#pragma once
// The take-out question on the message form (its date field and its note
// for a notes field), the Cellar page's main button and two clears, and the
// window side of the take-out and Cellar page commands.

#include "core/text/message_driver.h"

class TMsgForm;

// Fills the message form for the take-out question.
void MsgFormLayoutForTapvel(TMsgForm &form, const MessageRequest &request);
// Shows the take-out question modally and reads the form back.
MessageAnswer ShowConfirmTapvelForm(const MessageRequest &request);

// Installs the Cellar page's side of the take-out and page commands.
void InstallTapvelWindowHooks();
