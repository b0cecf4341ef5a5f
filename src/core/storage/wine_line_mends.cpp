/*
 * Turns the reader's mends of a cellar file into one message, and tells whether any of them is of
 * a kind that counts as a lost line. The message is built from a sorted copy of the list: an early
 * end comes first, then one paragraph per kind, which names the wine with the lowest record number
 * and counts the rest. The wine names shown in it have the form that IOCellarWineLineName builds
 * from a line's fields.
 */
#include "core/storage/wine_line_mends.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/list_record.h"
#include "core/text/text_routines.h"

namespace {

// A wine named in a message is cut to this length: a damaged line's names may
// be long.
constexpr size_t kNamedWineLength = 80;

// The sentences that say what became of the wines, by kind.
std::string_view mendSentence(TWineLineMend::TKind kind) {
  switch (kind) {
    case TWineLineMend::Kept:
      return " was damaged and has been kept with its fields in their places.";
    case TWineLineMend::KeptParted:
      return " was damaged and has been kept, but the texts of neighbouring fields may now be "
             "parted at another place: please check them.";
    case TWineLineMend::Renumbered:
      return " had an incorrect record number and has been renumbered.";
    case TWineLineMend::Removed:
      return " had an incorrect format and has been removed.";
    case TWineLineMend::Blank:
      return " had a blank wine name and has been removed.";
    case TWineLineMend::Piece:
      return " was no part of any wine and has been removed.";
    case TWineLineMend::CutShort:
      return " was cut short by the end of the file and has been removed.";
    // No sentence here: IOCellarWineLineMendsText words an early end itself, ahead of the kinds it
    // loops over.
    case TWineLineMend::EndsEarly:
      break;
  }
  return {};
}

std::string recordNamed(const TWineLineMend &mend) {
  return "Record " + std::to_string(mend.Line) + (mend.Wine.empty() ? "" : " (" + mend.Wine + ")");
}

// A damaged line may have fewer fields than k asks for; such a field reads as blank. The view
// points into the list, which must outlive it.
std::string_view fieldOf(const TStringList &fields, int k) {
  return k < fields.Count() ? std::string_view(fields[k]) : std::string_view();
}

}  // namespace

std::string IOCellarWineLineMendsText(std::vector<TWineLineMend> mends, const std::string &file) {
  // The search for each kind below takes the first match, so this order makes it the lowest record
  // number. Mends of the same number stay in the order given.
  std::stable_sort(mends.begin(), mends.end(),
                   [](const TWineLineMend &a, const TWineLineMend &b) { return a.Line < b.Line; });
  std::string text;
  // The early end first: it says why wines may be missing at all.
  for (const TWineLineMend &mend : mends) {
    if (mend.Kind != TWineLineMend::EndsEarly) continue;
    text = file + " ends early: " +
           (mend.Line > 0 ? "the last wine read whole is " + recordNamed(mend) + "."
                          : std::string("no wine of it could be read whole.")) +
           "\r\nWhat stood after it in the file is missing.";
    break;
  }
  // The paragraphs follow this order, not the enum's; a kind left out here would never reach the
  // message.
  for (const TWineLineMend::TKind kind :
       {TWineLineMend::Kept, TWineLineMend::KeptParted, TWineLineMend::Renumbered,
        TWineLineMend::Removed, TWineLineMend::Blank, TWineLineMend::Piece,
        TWineLineMend::CutShort}) {
    const auto first = std::find_if(mends.begin(), mends.end(),
                                    [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (first == mends.end()) continue;
    // Removed mends at records 12, 4 and 9 give "Record 4", then " (and 2 others)".
    const auto count = std::count_if(mends.begin(), mends.end(),
                                     [kind](const TWineLineMend &m) { return m.Kind == kind; });
    if (!text.empty()) text += "\r\n\r\n";
    // A piece is named by the wine it stood after: it is no wine itself.
    if (kind == TWineLineMend::Piece) {
      text += first->Line > 0 ? "A line after " + recordNamed(*first)
                              : std::string("A line before the first wine");
    } else {
      text += recordNamed(*first);
    }
    text += (count <= 1 ? "" : " (and " + std::to_string(count - 1) + " others)") + " of " + file +
            "\r\n" + std::string(mendSentence(kind));
  }
  return text;
}

bool IOCellarWineLineMendsLoseLines(const std::vector<TWineLineMend> &mends) {
  return std::any_of(mends.begin(), mends.end(), [](const TWineLineMend &m) {
    return m.Kind == TWineLineMend::Removed || m.Kind == TWineLineMend::Piece ||
           m.Kind == TWineLineMend::CutShort || m.Kind == TWineLineMend::EndsEarly;
  });
}

std::string IOCellarWineLineName(const TStringList &fields) {
  std::string name;
  // Blank fields are skipped before the space is added: "2019", "" and "Bin 28" give "2019 Bin
  // 28".
  for (const int k : {rfVintage, rfWinery, rfLabel}) {
    const std::string text(trimBlanks(fieldOf(fields, k)));
    if (text.empty()) continue;
    if (!name.empty()) name += " ";
    name += text;
  }
  // The dots come on top of the limit, so a cut name is 83 bytes long.
  if (name.size() > kNamedWineLength) name = name.substr(0, kNamedWineLength) + "...";
  return name;
}
