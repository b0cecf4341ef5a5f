#pragma once
// The HTTP side of the web layer: one multipart form post, one GET into a
// file, the rule for which addresses may be used, and the redaction of
// secrets in what is logged.
//
// Any thread may post. Each thread has its own network manager (made on first
// use, freed with the thread), and a post waits for its reply in an event
// loop of its own thread: on the window thread user input waits meanwhile.
// A post ends when its reply is in, when the transfer stalls longer than the
// settings allow (60 s), when its whole time passes (a command's or a file
// transfer's, see TWebSettings), when its body grows beyond the settings'
// limit, when the user cancels in the progress window, or when its thread is
// told to quit (QThread::quit), which is how the web worker's stop cuts a
// post short. While a post waits on the window thread, the user's input
// reaches only the progress window.
//
// Only https reaches the server, with the certificate checked, and a
// redirect is followed only to the same scheme, host and port; any other is
// a failed request that says where it led.

#include <string>
#include <string_view>

#include "platform/string_list.h"

class QNetworkAccessManager;

// The calling thread's network manager.
QNetworkAccessManager &WebThreadNetworkManager();

// The address as it may be used: "http://" becomes "https://", except for
// the host 127.0.0.1 (as the address's host, not its text) when the settings
// allow plain http there (tests).
std::string WebNormaliseUrl(std::string_view url);
// Ends every request running now, on any thread (the progress window's Cancel).
void WebCancelRequests();

// One POST as multipart/form-data: the fields in order, then, when a file is
// given, a field "file_to_upload" holding its path and the file itself as a
// part of the same name. reply is the body; statusText is blank when the
// server answered "200 OK", else the HTTP status or the network error. While
// the configuration could not be fetched, the reply is the "cannot connect"
// line and nothing is sent. With a sink file the body is written there as it
// comes (reply stays blank); a failed post leaves no sink file. refused is
// set when the server answered but the answer was not taken: larger than the
// settings allow, or a redirect to another host (statusText says which).
// wentOut is set when the request was sent whole, so that the server may
// have acted on it whatever came back (an answer lost on the way, say).
void WebPostMultipart(const std::string &url, const std::string &file, const TStringList &names,
                      const TStringList &values, std::string &reply, std::string &statusText,
                      const std::string &sinkFile = {}, bool *refused = nullptr,
                      bool *wentOut = nullptr);

// GET of the address into the target file, replaced whole. False (with the
// reason in error) when the address cannot be read or the server answers
// anything but "200 OK"; nothing is fetched while the configuration could
// not be fetched. refusal receives why, when the server answered but the
// answer was not taken (larger than allowed, a redirect elsewhere).
bool WebGetUrlToFile(const std::string &url, const std::string &target,
                     std::string *error = nullptr, std::string *refusal = nullptr);

// The value as the logs may show it: "***" for a password, the "hashpass"
// and the "check" (and every other field whose name holds "pass").
std::string WebRedactedValue(std::string_view name, std::string_view value);

// The reply line as the logs may show it: field 2 holds the login's check,
// and in a RESEND reply the password.
std::string WebRedactedReply(const std::string &reply);
