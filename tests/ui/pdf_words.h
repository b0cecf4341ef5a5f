#pragma once
// The words of a printed PDF file as poppler's "pdftotext -bbox" reads them
// back: each word with its page and its box in points, and the pages' sizes.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <algorithm>
#include <string>
#include <vector>

struct TPdfWord {
  int Page = 0;  // from 0
  double Left = 0.0;
  double Top = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;
  std::string Text;
};

struct TPdfWords {
  std::vector<std::pair<double, double>> Pages;  // width, height
  std::vector<TPdfWord> Words;

  // The words of the line the word stands on, from left to right.
  std::vector<TPdfWord> LineOf(const TPdfWord &word) const {
    std::vector<TPdfWord> line;
    for (const TPdfWord &w : Words)
      if (w.Page == word.Page && w.Top < word.Bottom - 1 && w.Bottom > word.Top + 1)
        line.push_back(w);
    std::sort(line.begin(), line.end(),
              [](const TPdfWord &a, const TPdfWord &b) { return a.Left < b.Left; });
    return line;
  }
  // The first word with the text, or nullptr.
  const TPdfWord *Find(const std::string &text) const {
    for (const TPdfWord &w : Words)
      if (w.Text == text) return &w;
    return nullptr;
  }
  // Whether the text stands whole on one line: its words one after another.
  bool OnOneLine(const std::string &text) const {
    std::vector<std::string> parts;
    for (const QString &part : QString::fromStdString(text).split(' ', Qt::SkipEmptyParts))
      parts.push_back(part.toStdString());
    for (const TPdfWord &w : Words) {
      if (parts.empty() || w.Text != parts[0]) continue;
      const std::vector<TPdfWord> line = LineOf(w);
      auto at = std::find_if(line.begin(), line.end(),
                             [&](const TPdfWord &l) { return l.Left == w.Left; });
      size_t matched = 0;
      while (at != line.end() && matched < parts.size() && at->Text == parts[matched]) {
        ++at;
        ++matched;
      }
      if (matched == parts.size()) return true;
    }
    return false;
  }
  // Every word within its page, and no two words of a line over each other.
  void ExpectApartAndOnThePage() const {
    for (const TPdfWord &w : Words) {
      const auto &[width, height] = Pages.at(static_cast<size_t>(w.Page));
      EXPECT_GE(w.Left, 0.0) << w.Text;
      EXPECT_LE(w.Right, width) << w.Text;
      EXPECT_LE(w.Bottom, height) << w.Text;
      for (const TPdfWord &next : LineOf(w))
        if (next.Left > w.Left)
          EXPECT_LE(w.Right, next.Left + 0.5) << w.Text << " runs into " << next.Text;
    }
  }
};

inline TPdfWords ReadPdfWords(const std::string &path) {
  TPdfWords read;
  QProcess process;
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils, see scripts/deps)";
  process.start(tool, {"-bbox", QString::fromStdString(path), "-"});
  EXPECT_TRUE(process.waitForFinished(60000));
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression tag(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" )re"
      R"re(yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      read.Pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    TPdfWord word;
    word.Page = static_cast<int>(read.Pages.size()) - 1;
    word.Left = m.captured(3).toDouble();
    word.Top = m.captured(4).toDouble();
    word.Right = m.captured(5).toDouble();
    word.Bottom = m.captured(6).toDouble();
    word.Text = QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText().toStdString();
    read.Words.push_back(std::move(word));
  }
  return read;
}
