/*
 * Keeps the current cursor number in one variable, so reading and resetting it work even while no
 * window exists to show it.
 */
#include "core/text/screen_cursor.h"

#include "core/text/window_interface.h"

namespace {

int screenCursor = crDefault;

}  // namespace

int MainScreenCursor(int cursor) {
  const int before = screenCursor;
  if (cursor != -1) {
    screenCursor = cursor;
    if (TWindowInterface *window = Window()) window->ShowCursor(cursor);
  }
  return before;
}

void MainResetCursor() {
  if (screenCursor != crHourGlass && screenCursor != crDefault) MainScreenCursor(crDefault);
}
