#pragma once
// The HTTP side of the web layer: one multipart form post, one GET into a
// file, the rule for which addresses may be used, and the redaction of
// secrets in what is logged.
//
// Any thread may post. Each thread has its own network manager (made on first
// use, freed with the thread), and a post waits for its reply in an event
// loop of its own thread: on the window thread user input waits meanwhile.
// A post ends when its reply is in, when the transfer stalls longer than the
// settings allow (60 s), or when its thread is told to quit (QThread::quit),
// which is how the web worker's stop cuts a post short.
//
// Only https reaches the server, with the certificate checked, and a
// redirect never leads from https to plain http.

#include <string>
#include <string_view>

#include "platform/string_list.h"

class QNetworkAccessManager;

// The calling thread's network manager.
QNetworkAccessManager &WebThreadNetworkManager();

// The address as it may be used: "http://" becomes "https://", except for
// 127.0.0.1 when the settings allow plain http there (tests).
std::string WebNormaliseUrl(std::string_view url);

// One POST as multipart/form-data: the fields in order, then, when a file is
// given, a field "file_to_upload" holding its path and the file itself as a
// part of the same name. reply is the body; statusText is blank when the
// server answered "200 OK", else the HTTP status or the network error. While
// the configuration could not be fetched, the reply is the "cannot connect"
// line and nothing is sent.
void WebPostMultipart(const std::string &url, const std::string &file, const TStringList &names,
                      const TStringList &values, std::string &reply, std::string &statusText);

// GET of the address into the target file, replaced whole. False (with the
// reason in error) when the address cannot be read or the server answers
// anything but "200 OK"; nothing is fetched while the configuration could
// not be fetched.
bool WebGetUrlToFile(const std::string &url, const std::string &target,
                     std::string *error = nullptr);

// The value as the logs may show it: "***" for a password, the "hashpass"
// and the "check" (and every other field whose name holds "pass").
std::string WebRedactedValue(std::string_view name, std::string_view value);

// The reply line as the logs may show it: field 2 holds the login's check,
// and in a RESEND reply the password.
std::string WebRedactedReply(const std::string &reply);
