#pragma once
// Display routines that work on controls.

class QListWidget;

// With an index below 0: the index of the first selected item, or -1. Otherwise
// the index is lowered to the last item's, only that item is selected, and 0 is
// answered. An empty list selects nothing.
int ListBoxSelection(QListWidget *listBox, int index);
