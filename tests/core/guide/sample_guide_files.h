#pragma once
// Writes the shipped sample guide (data/guide/sample_guide.txt) into a "Ref"
// folder through the guide generator's own description reader and writer.

#include <gtest/gtest.h>

#include <QFile>
#include <string>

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

}  // namespace guidetest
