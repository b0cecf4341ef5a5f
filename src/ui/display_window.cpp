/*
 * Reads the selection of a list box or moves it to one item; a null list box answers -1 whatever
 * the index.
 */
#include "ui/display_window.h"

#include <QListWidget>

int ListBoxSelection(QListWidget *listBox, int index) {
  if (!listBox) return -1;
  if (index < 0) {
    for (int i = 0; i < listBox->count(); ++i)
      if (listBox->item(i)->isSelected()) return i;
    return -1;
  }
  if (listBox->count() == 0) return 0;
  if (index > listBox->count() - 1) index = listBox->count() - 1;
  listBox->clearSelection();
  listBox->item(index)->setSelected(true);
  return 0;
}
