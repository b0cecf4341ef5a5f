#pragma once
// The numbered message texts and the reminder letters of the setting "Prompts".
// A reminder number names both a text of the table and a letter of "Prompts";
// number 0 means a message that is not a reminder.

#include <string>

// Entries 0 to 89 of the table.
inline constexpr int kMessageTextCount = 90;
// "Prompts" is kept longer than this many letters, so every reminder has one.
inline constexpr int kPromptFlagsMinLength = 100;

// Entry n of the message table; blank for an unlisted or out-of-range number.
std::string MessageText(int n);

// The text shown for reminder n: the given text, or entry n when the text is
// empty; then "&" becomes "+", "[br]" becomes CR LF, and the result is trimmed.
std::string ConfirmPromptText(int n, const std::string &text = std::string());
// The text with every "[br]" made a line break (CR LF), as the table's texts show.
std::string MessageLineBreaks(std::string text);

// Letter n (counting from 1) of Ini().PromptFlags; 'Y' where the text is too short.
char PromptFlag(int n);
// Sets letter n of Ini().PromptFlags, padding with 'Y' first when it is too short.
void SetPromptFlag(int n, char letter);
// Pads the flags with the letter until they are longer than kPromptFlagsMinLength.
std::string PadPromptFlags(std::string flags, char pad = 'Y');

// What a ticked "Do not show" box stores for a modal result: OK 'N', Yes 'y',
// No 'n'; any other result stores nothing ('\0').
char PromptLetterForResult(int modalResult);
// Stores the letter of a ticked box for reminder n (n > 0) after the result.
void RememberPromptAnswer(int n, int modalResult);
