#pragma once
// Running server commands: the runner that queued and immediate commands
// share, the entry points of the upload and download, the immediate commands
// with their automatic log-in, and the account and cellar-list commands.
//
// Immediate and account commands run on the window thread and answer their
// reply line (web_protocol.h); while one runs the queue is not stepped. The
// account is the configuration's web account.

#include <string>

// Runs one command: UPLOAD and DOWNLOAD through WebDoUpload and WebDoDownload
// (web_sync.h), any other sent as it is; an "AspxAPPEND" answered 7 is sent
// once more. A SYNC answered "0" brings the file's web stamp up to date.
std::string WebDoCommand(const std::string &command, std::string &nickname, std::string &check,
                         const std::string &userName, const std::string &password,
                         const std::string &pcFileName, const std::string &webFileName,
                         const std::string &userEmail, const std::string &checksum);

// The progress caption of a command: its name proper-cased with "load" made
// "loading", a blank and the file name.
std::string WebCommandCaption(const std::string &command, const std::string &fileName);

// Runs a command at once for the PC file (its web file name given). For a
// web cellar without a login, logs in first; a refused log-in is the answer
// and the command is not sent. Blank for a file that is no web cellar and
// without an account. LOGIN, LOGOUT and FORCELOGOUT need no web cellar.
std::string WebImmediateCommand(const std::string &command, const std::string &pcFileName,
                                const std::string &webFileName);

// Empties the queue (WebClearQueue), stores the account name in lower case
// and sends LOGIN.
std::string WebImmediateLogin();
// Empties the queue, then FORCELOGOUT (the account name standing in for a
// missing login nickname).
std::string WebImmediateForceLogout();
// NEWUSER for the e-mail as typed, its password and the e-mail in lower case.
std::string WebNewUser(const std::string &email, const std::string &password,
                       const std::string &lowerEmail);
// NEWEMAIL with the new address; the caller stores it on success.
std::string WebNewEmail(const std::string &newAddress);
// RESEND for the name and e-mail (each standing in for the other when blank).
// The server mails the details; its reply carries the password in field 2,
// which never leaves this routine: the answer has that field blank. A success
// ends the login.
std::string WebResendPassword(const std::string &name, const std::string &email);
// DIR: field 5 lists the account's cellar names.
std::string WebGetCellarList();
// DELETE of the web cellar file on the server.
std::string WebDeleteWebCellar(const std::string &file);
