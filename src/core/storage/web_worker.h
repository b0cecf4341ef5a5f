#pragma once
// The web worker: a thread of its own, with its own network manager, that
// steps the web command queue every 100 ms, so that the user keeps working
// while the server is slow. It never touches the window, the settings or the
// open cellar itself: what a step must do there runs on the window thread,
// which it asks through WebRunOnWindowThread and waits for; progress captions
// go over without waiting.
//
// Stopping it cuts a post in flight short (the entry then stays queued), so
// the program's end never waits for a silent server.

#include <functional>

// Starts the worker (stopping a running one first). Run once by the
// scheduler's background start-up load, which registers the stop with the
// configuration unit's end.
void WebStartThread();
// Asks the worker to stop; with wait, returns once its thread has ended.
void WebStopWebThread(bool wait);
// The worker's thread runs and has not been told to stop.
bool WebWorkerRunning();
// The worker's step: one queue step.
void WebThreadTick();

// True on the worker once it was told to stop, and on the window thread once
// the program ends: a step then leaves its entry and stops.
bool WebStopRequestedHere();
// Runs work on the window thread and waits for its answer; at once when
// called there. False when the worker was told to stop before the work ran
// (it then never runs) or when the work answered false.
bool WebRunOnWindowThread(const std::function<bool()> &work);
// Hands work to the window thread without waiting; at once when called there.
void WebPostToWindowThread(std::function<void()> work);
