#pragma once
// The screen-wide cursor, named by the platform's cursor numbers the rest of the
// program passes around (0 the default cursor, -11 the hourglass). Shown through
// the application's override cursor, so it holds over every window.

inline constexpr int crDefault = 0;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crIBeam = -4;
inline constexpr int crSizeNESW = -6;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeNWSE = -8;
inline constexpr int crSizeWE = -9;
inline constexpr int crUpArrow = -10;
inline constexpr int crHourGlass = -11;
inline constexpr int crDrag = -12;
inline constexpr int crNoDrop = -13;
inline constexpr int crHSplit = -14;
inline constexpr int crVSplit = -15;
inline constexpr int crMultiDrag = -16;
inline constexpr int crSQLWait = -17;
inline constexpr int crNo = -18;
inline constexpr int crAppStart = -19;
inline constexpr int crHelp = -20;
inline constexpr int crHandPoint = -21;
inline constexpr int crSizeAll = -22;

// Answers the cursor that was showing; unless cursor is -1, shows cursor.
// Never fails; user-interface thread only.
int MainScreenCursor(int cursor);
// Back to the default cursor when the screen shows neither it nor the hourglass.
void MainResetCursor();
