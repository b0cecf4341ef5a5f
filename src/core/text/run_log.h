#pragma once
// The run log: the program's diagnostic trail. Every subsystem appends
// time-stamped lines; they collect in a small bounded buffer and reach the day's
// file ("Tapvel dd mmm yyyy.log" in the log folder) in batches, so that logging
// costs the caller one concatenation and one list addition.
//
// Lines may come from the user-interface thread and from worker threads at the
// same time: one mutex guards the buffer and the batch writer, so no line is torn
// or lost between threads.

#include <cstddef>
#include <string>
#include <string_view>

class QObject;

// Buffers one time-stamped line. Dropped while logging is off, when 101 lines are
// already waiting, or (without force) once the program is terminating.
void LogLine(std::string_view text, bool force = false);
// LogLine(text, false).
void LogLineText(std::string_view text);
// Writes up to 50 buffered lines: on the first call and then on every 10th.
void LogWriteBuffer(bool force = false);
// Buffers the text (when not empty) as LogLineKept does, then writes until
// the buffer is empty: a message box's line is never lost to a burst.
void LogLineFlush(std::string_view text = {}, bool force = false);
// Buffers one time-stamped line that a burst must not drop (the end of a
// listing or a search, which the user's support reads): when the buffer is
// full, the waiting lines are written out first. No window message is let
// through meanwhile.
void LogLineKept(std::string_view text, bool force = false);
// "== EVENT: " + the sender's object name + " " + handler, or
// "== EVENT: NoSender " + handler without a sender.
void LogEvent(const QObject *sender, std::string_view handler);
// "==== Trace " + text.
void LogTrace(std::string_view text);
// "==== Login: " + text. Callers never pass a password here.
void LogLogin(std::string_view text);
// The time stamp of now: "9:05.07.042 " (hour without leading zero, one blank).
std::string LogTimeStamp();
// At shut-down, after the worker threads have stopped: writes the lines still
// waiting, then switches logging off and frees the buffer.
void LoggerFinalization();

// The day's file as the writer names it: log folder + "Tapvel " + day + ".log".
// Resolves a blank log folder the way the writer does.
std::string LogFileName();

// The logger's state, for the start-up sequence and tests.
namespace runlog {
// Back to the state of a fresh start: logging on, empty buffer, countdown 0.
void Reset();
bool LoggingOn();
// Lines waiting in the buffer.
size_t BufferedLineCount();
// The batch countdown (0: the next LogWriteBuffer writes).
int WriteCountdown();
// The waiting lines, oldest first (tests).
std::string BufferedText();
}  // namespace runlog
