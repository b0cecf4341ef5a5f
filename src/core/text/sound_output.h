#pragma once
// Sounds: WAV files played asynchronously, and the system beeps of their kind.
// User-interface thread only.

#include <functional>
#include <string>

// Plays the WAV file without waiting; a file that cannot be played stays silent.
void PlaySoundFile(const std::string &path);
// The system beep; kind 0 is the plain beep, 64 the information (asterisk) beep.
void PlaySystemBeep(int kind);

// Tests hear nothing: with an observer installed, each sound is handed to it as
// "file:" + path or "beep:" + kind instead of being played.
void SetSoundObserver(std::function<void(const std::string &)> observer);
