// Reads any bytes as a rule or report definition line, as lines arrive in the
// "Rules" and "Report Templates" sections of other people's cellar files, and
// checks that the class and the flat item index agree on what it holds.
//
//   definition_line_fuzz tests/data/storage/definition_fuzz

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/storage/rule_csv.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "fuzz_home.h"

namespace {

// The flat indexes of single items; the report part (7), its setup (11) and
// field list (14) are lists, which a second packing may write with fewer
// trailing blank items.
constexpr std::array kLeafIndexes = {0,  1,  2,  3,  4,  5,  10, 12, 13, 15, 20,
                                     21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
constexpr std::array kEveryIndex = {0,  1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14,
                                    15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// What a value written into a definition is made of: the separators, quotes
// and escape starters the codec has to carry through every level.
constexpr char kValueBytes[] = "Ab9 ,\";/n&#~";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzPrepareHome("definition_line_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string line(reinterpret_cast<const char *>(data), size);

  TRuleOrReport loaded;
  loaded.FromCsv(line);
  const std::string packed = loaded.ToCsv();
  TRuleOrReport again;
  again.FromCsv(packed);
  const std::string repacked = again.ToCsv();
  for (const int index : kLeafIndexes)
    if (RuleCsvGetItem(index, packed) != RuleCsvGetItem(index, repacked)) std::abort();
  for (int index = 0; index <= 5; ++index)
    if (again.MainItem(index) != RuleCsvGetItem(index, repacked)) std::abort();

  // Any item set by its flat index reads back as given.
  const int index = size == 0 ? 0 : kEveryIndex[data[0] % kEveryIndex.size()];
  std::string value;
  for (size_t i = size > 16 ? size - 16 : 0; i < size; ++i)
    value += kValueBytes[data[i] % (sizeof(kValueBytes) - 1)];
  if (RuleCsvGetItem(index, RuleCsvSetItem(index, line, value)) != value) std::abort();

  TWineFilter filter;
  TRuleParts rule;
  RuleParseRule(line, filter, rule);
  return 0;
}
