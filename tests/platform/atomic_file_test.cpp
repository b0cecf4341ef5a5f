#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/test_support.h"

class AtomicFile : public TempHomeTest {};

TEST_F(AtomicFile, FailedWriteLeavesOldFileWhole) {
  const std::string path = Home() + "cellar.clr";
  ASSERT_TRUE(AtomicWriteFile(path, "old content"));
  AtomicWriteInjectFailureAfter(3);
  std::string error;
  EXPECT_FALSE(AtomicWriteFile(path, "new content that is longer", &error));
  AtomicWriteInjectFailureAfter(-1);
  EXPECT_FALSE(error.empty());
  std::string data;
  ASSERT_TRUE(ReadWholeFile(path, data));
  EXPECT_EQ(data, "old content");
  // No temporary file is left behind.
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::Files).size(), 1);
}

TEST_F(AtomicFile, MissingFolderIsReported) {
  EXPECT_FALSE(AtomicWriteFile(Home() + "no/such/folder/file.txt", "x"));
}
