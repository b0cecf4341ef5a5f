#pragma once
// Web cellars kept in step with their copies on the server. A web cellar is an
// ordinary cellar file ("www.<name>.clr") whose copy, and that of its
// transaction log, the server also keeps. For each such file the work folder
// holds side files named after the file's name F:
//   F + "-WebImage"  the mirror: the file as last transferred
//   F + "-WebStamp"  the web stamp: six lines (file, locked by, web file time,
//                    PC file time, time last locked, lines before "EOF"), and
//                    a seventh once known: the server's time of the mirror
//   F + "-WebTemp"   a download before it is verified
//   F + "-WebLine"   the payload of a changed-lines upload
//   "AspxAPPEND" + F's extension, "Part " + F   the append and parts payloads
// The stamp's times are the server's integer counters, compared as numbers.
// Beside the file itself, F + "-WebPending" says that a change of the file
// has not reached the server yet; it outlives the program's run.
//
// Before an upload of a changed file the server's copy is looked at (TIME):
// the file goes only when the server holds what this computer last sent or
// fetched (the mirror), or nothing. Otherwise the server's copy is kept and
// this computer's copy of the cellar and its log is saved beside them as a
// local cellar "<name> (changes of <date time>).clr", the server's copies
// are fetched, and the user is told. An upload tries the methods from the
// smallest payload up: the changed lines (only onto the mirror's text), the
// lines appended, the file in parts, the whole file. A download replaces a
// file only when its text matches the server's checksum and reads as a whole
// file of its kind, and after the file was copied to the backups folder; a
// file holding changes the server has not had is first kept beside it as
// above. The mirror and the stamp change only when the server took or gave
// the file.
//
// Uploads and downloads run on the web worker (queued) or on the window
// thread (immediate); they touch no window and no open cellar. The immediate
// lock, upload and download run on the window thread.

#include <string>
#include <string_view>
#include <vector>

// ---- Side files ----

std::string WebStampFileName(const std::string &file);
std::string WebMirrorFileName(const std::string &file);
std::string WebTempFileName(const std::string &file);
std::string WebLineFileName(const std::string &file);
// Beside the file: its change waits to be sent.
std::string WebPendingFileName(const std::string &file);

// ---- Changes that wait to be sent ----

// Notes beside the file that its change has not reached the server (why).
// sentText: the bytes of an attempt whose request went out, which the server
// may have stored though no answer came (null when none went out); the note
// keeps a SHA-256 of those of every attempt since the change began to wait.
void WebMarkUploadPending(const std::string &file, const std::string &why,
                          const std::string *sentText = nullptr);
void WebClearUploadPending(const std::string &file);
bool WebUploadIsPending(const std::string &file);
// True when a change of the file waits and one of its attempts sent exactly
// these bytes.
bool WebPendingUploadSent(const std::string &file, std::string_view text);
// What the user is told of a change of the file (or of its cellar's log)
// that did not reach the server: why, and that it waits to be sent.
std::string WebWaitingChangeText(const std::string &file, const std::string &why);
// The web cellar of a file: the cellar itself, or the cellar of its log.
std::string WebCellarOfFile(const std::string &file);

// ---- The web stamp ----

// One stamp. A new one reads the file, an empty holder and "0" for the rest.
struct TWebStamp {
  std::string File;
  std::string LockedBy;
  std::string WebFileTime = "0";
  std::string PcFileTime = "0";
  std::string TimeLastLocked = "0";
  std::string LinesBeforeEof = "0";
  // The server's time of the text the mirror holds; blank while unknown.
  std::string MirrorTime;

  // The stamp as one CSV line and back; a path holding a comma is quoted.
  std::string ToCsv() const;
  static TWebStamp FromCsv(std::string_view line);
};

// The stamp as one CSV line; a missing stamp is written new first. A PC time
// of 0 reads as 1 when the file is newer than its stamp (it was changed
// before it ever went to the server).
std::string WebLoadWebStampCSVFile(const std::string &file);
// Writes the stamp (one field a line) and logs its fields.
void WebSaveWebStampCSVFile(const std::string &file, const std::string &stamp);
// Deletes the stamp file, and the note that a change waits to be sent.
void WebDeleteWebStamp(const std::string &file);
// The PC copy counts as newer than the server's: PC time := the later of the
// web file time and the time last locked, + 1.
void WebStampSetPcNewer(const std::string &file);
// The stamp says the PC copy is newer than the server's: an upload is due.
bool WebStampPcIsNewer(const std::string &file);
// After a SYNC answered "0": the web time and the lock time from the reply.
void WebSyncWebStampCSVFile(const std::string &file, const std::string &reply);
// A stamp made from a transfer's reply and the file's lines before "EOF".
std::string WebStampFromReply(const std::string &file, const std::string &reply, int lineCount);

// ---- Comparing a file with its mirror ----

// The lines of a text (CR LF, LF or CR ends), as views into it.
using TTextLines = std::vector<std::string_view>;
TTextLines WebTextLines(std::string_view text);
// Lines before the first "EOF" line (all without one); 0 for 120000 or more.
int WebLinesBeforeEof(const TTextLines &lines);

struct TChangedLines {
  std::vector<int> Numbers;  // from 1
  std::vector<std::string_view> Texts;
};
// The lines of the file that differ from the mirror's line of the same number.
// Answers the file's line count, or -1 (lists empty) on the 31st difference.
// A line the mirror lacks always counts as changed, a blank one too: the
// server would not add it otherwise.
int WebListChangedLines(const TTextLines &file, const TTextLines &mirror, TChangedLines &changed);
// For an UPLOAD of a ".clr" or ".log" file whose mirror and stamp are in step:
// command becomes "AspxAPPEND-" + the kept lines and checksum the payload's
// (written to "AspxAPPEND" + extension in the work folder), or SYNC for a log
// with nothing new; else both stay.
void WebCheckForAppend(std::string &command, const std::string &file, std::string &checksum);

// ---- Transfers (the command values of WebDoSendHttpCommand) ----

// Uploads one file by the first method that works. On "0" the mirror and the
// stamp follow; on anything else both stay, and the file's stamp keeps it due.
std::string WebDoUpload(const std::string &command, std::string &nickname, std::string &check,
                        const std::string &userName, const std::string &password,
                        const std::string &pcFileName, const std::string &webFileName,
                        const std::string &userEmail, const std::string &checksum);
// Downloads into "-WebTemp", checks it against TIME's checksum (one retry),
// and only then replaces the PC file; mirror and stamp follow. A checksum that
// keeps failing answers "17" and leaves the PC file as it was.
std::string WebDoDownload(const std::string &command, std::string &nickname, std::string &check,
                          const std::string &userName, const std::string &password,
                          const std::string &pcFileName, const std::string &webFileName,
                          const std::string &userEmail, const std::string &checksum);

// The append upload on its own (a step of WebDoUpload's); the server's reply,
// or blank when it does not apply.
std::string WebUploadAppendedLines(const std::string &file, std::string &nickname,
                                   std::string &check, const std::string &userName,
                                   const std::string &password, const std::string &userEmail,
                                   const std::string &webFileName);

// ---- Immediate transfers on opening (window thread) ----

// Takes the server's lock: a file newer than its mirror, or whose change
// waits to be sent, is uploaded first (and a log whose change waits, too); an
// upload that fails is the answer and no lock is taken. The lock itself is
// always a SYNC. "0" without a request for a file whose name does not start
// "www.".
std::string WebImmediateSimpleLock(const std::string &file);
// The handshake when a web cellar is opened or created: the lock, then an
// upload queued when the PC copy is newer, or the cellar and its log
// downloaded when the server's is.
std::string WebImmediateCellarLock(const std::string &file);
// DOWNLOAD, then the lock; mirror and stamp follow the lock.
std::string WebImmediateDownloadFile(const std::string &file);
// UPLOAD with the file's stamp set PC-newer, under the save-or-sort lock.
std::string WebImmediateUploadFile(const std::string &file);
