#pragma once
// Windows kept on the screen: a window, its frame included, no larger than
// the work area of the screen it opens on (the screen less its panels) and
// placed on it, whatever its saved place, the screen's size or its scale.

#include <QRect>

class QWidget;

// The work area of the screen the widget is on (the primary screen's when it
// is on none yet).
QRect ScreenWorkArea(const QWidget *widget);

// Makes the window fit the work area and moves it in where it lies outside:
// no wider or higher than the area (bottomMargin pixels above its bottom);
// a layout that wraps at the narrower width gets the height it then needs.
void FitOnScreen(QWidget *window, int bottomMargin = 0);
