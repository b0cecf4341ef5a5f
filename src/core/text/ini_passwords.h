#pragma once
// The passwords of the configuration and of the cellar file.

#include <string>
#include <string_view>

// The reversible password form, kept for the password field of cellar files
// of the older form and for the web account password, which the server
// protocol needs in clear, where no secret store can keep it.
std::string IniJoinNameValue(const std::string &name, const std::string &value);
std::string IniScramblePassword(const std::string &name, const std::string &value);
std::string IniUnscramblePassword(const std::string &stored);

// Passwords the program only checks here (the read-only "Password", the
// "Access Password" and the "Record Deletion Password") are kept as salted
// PBKDF2 hashes of the upper-cased text, so the configuration file never holds
// them in a readable form.
// The hash form of clear; blank for blank.
std::string IniHashLocalPassword(std::string_view clear);
// Sets a local password setting from the clear text the user typed.
void IniSetLocalPassword(std::string &setting, std::string_view clear);
// True when entry matches the setting, ignoring letter case; a blank setting
// matches only a blank entry.
bool IniLocalPasswordMatches(std::string_view setting, std::string_view entry);
bool IniIsLocalPasswordHash(std::string_view text);
// A key derived from clear as the hash of setting was, under its salt extended
// by purpose, so that the setting alone never gives the key away; blank when the
// setting is no hash. Matching clear is the caller's check.
std::string IniDeriveLocalPasswordKey(std::string_view setting, std::string_view clear,
                                      std::string_view purpose);

// The lines of a configuration text, each followed by CR LF, less every line
// whose key (the text before "=") names a password in any letter case: what
// may leave the machine (a cellar file's "Config" trailer, a copy for support)
// carries no password, not even in its scrambled or hashed form.
std::string IniTextWithoutPasswords(std::string_view iniText);
