#pragma once
// Writes the shipped sample guide (data/guide/sample_guide.txt) into a "Ref"
// folder through the guide generator's own description reader and writer.

#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "core/guide/country_list.h"
#include "core/guide/guide_description.h"
#include "support/test_support.h"

namespace guidetest {

inline void WriteShippedGuide(const std::string &refDir) {
  QFile description(
      QString::fromStdString(testsupport::TestDataPath("../../data/guide/sample_guide.txt")));
  ASSERT_TRUE(description.open(QIODevice::ReadOnly));
  TGuideDescription guide;
  std::string error;
  ASSERT_TRUE(RefReadGuideDescription(description.readAll().toStdString(), guide, error)) << error;
  ASSERT_TRUE(RefWriteGuideDescription(guide, refDir));
}

// The shipped guide with the shipped country list (which names more
// countries than the guide has, the United States last), read as the
// program reads it.
inline void WriteShippedGuideAndCountries(const std::string &refDir) {
  WriteShippedGuide(refDir);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(testsupport::TestDataPath("../../data/Ref/Country.txt")),
                  QString::fromStdString(refDir + "Country.txt")));
  IniLoadCountryList();
}

}  // namespace guidetest
