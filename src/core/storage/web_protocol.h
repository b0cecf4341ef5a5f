#pragma once
// The protocol of the maker's web-cellar server: the configuration text that
// names the command endpoint (fetched once per run), the twelve-field server
// commands posted as multipart forms, the query-string posts of the support,
// information and image messages, the one-line reply (TResponse) with its
// status codes, and the error log "TapvelWebError.Log".
//
// Any thread may send (see web_http.h); the values sends share live in the
// web state (web_state.h). Secrets never reach a log or a file: the password,
// its "hashpass" form and the login's check are written as "***", and no
// reply is kept in a file.
//
// Known limit for whoever runs the server: "hashpass" is the account password
// through the program's reversible scramble, not a hash; only the https of
// the transport protects it.

#include <string>
#include <string_view>

#include "core/model/list_record.h"
#include "platform/string_list.h"

// Status codes in field 0 of a reply.
inline constexpr std::string_view kWebStatusOk = "0";
inline constexpr std::string_view kWebStatusLoginRefused1 = "1";
inline constexpr std::string_view kWebStatusLoginRefused2 = "2";
inline constexpr std::string_view kWebStatusLoginRefused5 = "5";
inline constexpr std::string_view kWebStatusLoginRefused6 = "6";
// The file is not on the server; an append was not made.
inline constexpr std::string_view kWebStatusNotOnServer = "7";
// The web cellar is locked by another user (fields 3 or 5 name the holder).
inline constexpr std::string_view kWebStatusLocked = "8";
// A failure on the server's side.
inline constexpr std::string_view kWebStatusServerFailure = "14";
// The account is logged in elsewhere.
inline constexpr std::string_view kWebStatusLoggedInElsewhere = "15";
// Try again: the post is repeated once.
inline constexpr std::string_view kWebStatusRetry = "17";
// Made by the program: the server answered, but its answer was not taken (it
// was larger than the settings allow, or sent the request on to another
// host); field 5 says which. Commands and the configuration's fetch alike.
inline constexpr std::string_view kWebStatusReplyRefused = "94";
// Made by the program: a change did not reach the server and waits on this
// computer; field 5 is the whole text to show.
inline constexpr std::string_view kWebStatusChangeWaits = "95";
// Made by the program: something failed on this computer, not on the way to
// the server (a file that cannot be written); field 5 says what.
inline constexpr std::string_view kWebStatusLocalFailure = "96";
// Made by the program: a file-bearing command had no file to send.
inline constexpr std::string_view kWebStatusNothingSent = "97";
// Made by the program: the server cannot be reached.
inline constexpr std::string_view kWebStatusCannotConnect = "98";
// Made by the program: the server configuration could not be fetched.
inline constexpr std::string_view kWebStatusUnreachable = "99";

// The reply texts the program makes itself.
inline constexpr std::string_view kWebCannotConnect = "Cannot Connect to Tapvel Server";
inline constexpr std::string_view kWebServerNotReached = "the web cellar server cannot be reached";
inline constexpr std::string_view kWebNothingSent = "Nothing sent";

// The configuration's path on the maker's host, and the information page's.
inline constexpr std::string_view kWebConfigurationPath = "/cellar/cellar_commands.txt";
inline constexpr std::string_view kWebSendInfoPath = "/cmd/vtv_send_info.aspx";
// The error log in the log folder.
inline constexpr std::string_view kWebErrorLogName = "TapvelWebError.Log";

// One server reply: comma-separated fields (semicolons when the line holds no
// comma), quoted fields allowed; a missing field reads as empty, "|_" and
// "|_|" as a blank.
class TResponse {
 public:
  TResponse() = default;
  explicit TResponse(std::string_view line) { FromCsv(line); }
  void FromCsv(std::string_view line);
  void Clear() { m_fields.Clear(); }

  std::string sStatus() const { return field(0); }
  std::string sNickname() const { return field(1); }
  // The check of the nickname.
  std::string sNicknameCheck() const { return field(2); }
  // The server's integer time stamps of the stored file and of its lock.
  std::string sDateOfFile() const { return field(3); }
  std::string sDateOfLock() const { return field(4); }
  // The message, or a command's payload (DIR's list, TIME's checksum, an
  // image's file name or extension).
  std::string sMessage() const { return field(5); }
  std::string sHexData() const { return field(6); }
  // The status as a number; 0 for a text that is none.
  int iStatus() const;

 private:
  std::string field(int index) const;
  TStringList m_fields;
};

// A reply line of the program's own making: the status, and the text in
// field 5 where every caller reads the message.
std::string WebReplyLine(std::string_view status, std::string_view message);
// "98" with "Cannot Connect to Tapvel Server" (and " - " + the detail).
std::string WebCannotConnectReply();
std::string WebCannotConnectReply(std::string_view detail);

// True when the names are equal ignoring case, or equal once every "Aspx" is
// removed from both.
bool WebSameCommand(std::string_view a, std::string_view b);
// The command as sent: every "Aspx" removed when it begins with one.
std::string WebSentCommand(std::string_view command);
// UPLOADNEXT, UPLOAD and the base commands UPLOADOPENLINESCHANGED and APPEND
// carry a file.
bool WebIsFileBearingCommand(std::string_view sentCommand);

// Fetches the configuration once per run. Blank when the endpoint is usable
// (or the set-up ran before); otherwise the failure reply: "99" when the text
// could not be fetched, "94" when the server answered with what is not taken
// (too large, sent on elsewhere), "98" with the configuration's status text
// (or "0" when it had none) when the configuration refused.
std::string WebSetupWebCommandURLs(const std::string &address = {});

// Sends one server command and answers its reply line, URL-decoded. nickname
// and check are the caller's (normally the login's): brackets are removed from
// the nickname, and a reply "0" puts its fields 1 and 2 into them (and into the
// login when not empty). checksum "-1" becomes the checksum of the attached
// file. A file-bearing command without a file answers "97" and sends nothing.
// wentOut is set when a post of the command was sent whole: the server may
// have acted on it, whatever the reply says.
std::string WebDoSendHttpCommand(const std::string &command, std::string &nickname,
                                 std::string &check, const std::string &userName,
                                 const std::string &password, const std::string &pcFileName,
                                 const std::string &webFileName, const std::string &userEmail,
                                 const std::string &checksum, bool *wentOut = nullptr);

// A multipart post of the fields of a query string: the address, "?" and
// "name=value" items joined by "," (or "&"). Values hold no ",", "&", "?",
// "=" or line break; callers escape them. The reply is URL-decoded; failure,
// when given, receives why the post did not succeed (blank when it did).
std::string WebPostQueryString(const std::string &url, const std::string &fields,
                               std::string *failure = nullptr);

// GET of the address into the file (blank: "TempWeb.txt" in the work folder);
// the file's text, blank when the address could not be read. refusal: see
// WebGetUrlToFile.
std::string WebGetUrlText(const std::string &url, const std::string &target = {},
                          std::string *refusal = nullptr);

// Appends one block to the error log, with the check and the password never
// written.
void WebLogWebError(const std::string &error, const std::string &command,
                    const std::string &nickname, const std::string &check,
                    const std::string &userName, const std::string &pcFileName,
                    const std::string &webFileName, const std::string &userEmail,
                    const std::string &checksum);

// A support message; the reply line.
std::string WebEmailSupport(const std::string &subject, const std::string &body);
// An information message. Blank when the information page took it (the
// post succeeded; its reply says nothing more), else why it did not.
std::string WebSendInfo(const std::string &subject, const std::string &text);

// What an image request needs of a wine, as plain values: worked out on the
// window thread (the wine guide is read there only), then handed to the
// thread that fetches.
struct TWebImageWine {
  std::string CountryCode;  // "cc"
  std::string Id;           // "id": the Tapvel id, prefixed with the code's first two letters
  std::string SearchFor;    // "searchfor"
  std::string Name;         // the image's name for the variant asked for, lower case
  std::string NameStd;      // the names of the large and the small variant
  std::string NameThumb;
  std::string Variant;
};
// Window thread: the wine's values, its Tapvel id looked up in the guide
// when it has none.
TWebImageWine WebImageWineOf(TListRecord &record, const std::string &variant);

// Fetches a label image of the wine and writes it: into the images folder as
// the wine's image (its name + the server's extension) when select is set or
// number is below 0, else as "wine image" in the work folder. The file's
// path; blank when the server has none or the request failed. Write failures
// go into message when it is not blank on entry, else are shown. Each fetch
// receives into a file of its own.
std::string WebGetImage(const TWebImageWine &wine, int height, int width, bool select, int number,
                        std::string &message);
// The raw reply of a request for up to count images of the wine: field 5 the
// extensions, field 6 the hexadecimal data, one per image in the same order.
std::string WebGetImageMulti(const TWebImageWine &wine, int height, int width, int count);

// The login's values.
std::string WebLoginNickname();
void WebClearLogin();
// Field 0 of the last reply handed back.
std::string WebLastStatus();
