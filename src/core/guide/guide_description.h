#pragma once
// A wine guide written as readable text, turned into the files of each of its
// countries. The guide generator builds the shipped sample guide from
// data/guide/sample_guide.txt with it; the file's head explains the form.

#include <string>
#include <utility>
#include <vector>

#include "core/guide/guide_writer.h"
#include "platform/string_list.h"

struct TGuideDescription {
  // Each country's files, in the order the description names the countries.
  std::vector<std::pair<std::string, TGuideFiles>> countries;
  // "Variety.ini", the list that a country's "type.dat" may name; empty when
  // no country uses it.
  TStringList sharedVarieties;
  // "VarietalNotes.hxt": the stored (scrambled) lines, line 0 a heading.
  TStringList varietalNotes;
};

// Reads a description. False with a message naming the line when it cannot be
// read; nothing is half-built then.
bool RefReadGuideDescription(const std::string &text, TGuideDescription &out, std::string &error);
// Writes every file of the described guide into refDir; false when a file
// cannot be written.
bool RefWriteGuideDescription(const TGuideDescription &guide, const std::string &refDir);
