/*
 * Checks ListBoxSelection, which selects a row for an index of 0 or more and, for a negative one,
 * answers the first selected row or -1.
 */
#include "ui/display_window.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace {

QListWidget *listOf(int count, QListWidget &list) {
  // Lets several rows be selected at once, which the tests for the lowest row and for clearing
  // need.
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < count; ++i) list.addItem(QString::number(i));
  return &list;
}

std::vector<int> selectedRows(const QListWidget &list) {
  std::vector<int> rows;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) rows.push_back(i);
  return rows;
}

TEST(ListBoxSelection, IndexBeyondTheEndSelectsTheLastItemOnly) {
  QListWidget list;
  listOf(5, list);
  list.item(1)->setSelected(true);
  // 99 is cut to the last row, 4, and row 1 loses its selection.
  EXPECT_EQ(ListBoxSelection(&list, 99), 0);
  EXPECT_EQ(selectedRows(list), std::vector<int>{4});
  EXPECT_EQ(ListBoxSelection(&list, -1), 4);
}

TEST(ListBoxSelection, NegativeIndexAnswersTheFirstSelected) {
  QListWidget list;
  listOf(5, list);
  EXPECT_EQ(ListBoxSelection(&list, -1), -1);
  list.item(3)->setSelected(true);
  // Selected after row 3, yet answered first: row order counts.
  list.item(2)->setSelected(true);
  EXPECT_EQ(ListBoxSelection(&list, -1), 2);
}

TEST(ListBoxSelection, EmptyListSelectsNothing) {
  QListWidget list;
  EXPECT_EQ(ListBoxSelection(&list, 0), 0);
  EXPECT_EQ(ListBoxSelection(&list, -1), -1);
}

}  // namespace
