// The wine record's routines that read and write the open cellar. They belong
// to TListRecord but live with the store they reach, so the record itself needs
// nothing above the model.

#include "core/model/list_record.h"
#include "core/model/page_records.h"

#include "core/model/packed_conversion.h"
#include "core/storage/cellar_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/rule_engine.h"
#include "core/storage/winery_file.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// Wine line n of the store's lines in use, with the runs of three backslashes
// that old writers left reduced to two.
std::string storedWineLine(int n) {
  const TCellarStore &store = CellarStore();
  const TStringList &lines = store.ClipboardMode ? store.ClipboardLines : store.Lines.List();
  std::string line = StrListItem(n, lines);
  while (line.find("\\\\\\") != std::string::npos) {
    line = StrReplace(line, "\\\\\\", "\\\\");
  }
  return line;
}

}  // namespace

void TListRecord::FromCellarIndex(int n) {
  const TCellarStore &store = CellarStore();
  const TStringList &lines = store.ClipboardMode ? store.ClipboardLines : store.Lines.List();
  if (n < 0 || n >= lines.Count()) {
    Clear();
    return;
  }
  FromCsv(storedWineLine(n));
}

void TListRecord::ReadRecord(int n) {
  // A change still held as the deferred record would otherwise be read stale.
  IOCellarFlushDirtyRecord();
  FromCsv(storedWineLine(n));
  PageRecords().CellarPageRecord.wRecordNumber = static_cast<int16_t>(wID());
}

void TListRecord::UpdateFieldLists() { IOCellarAddListRecordToDropDownLists(*this); }

bool TListRecord::ModifyRecord() {
  const int n = wID();
  if (n == 0 || n != PageRecords().CellarPageRecord.wRecordNumber) return false;
  TCellar stored;
  if (!IOCellarReadRecord({}, stored, n)) return false;
  // An empty stored name matches anything; otherwise it must stand in ours.
  const auto matches = [](const std::string &storedName, const std::string &ours) {
    const std::string plain = StrDecodeCopy(storedName);
    return plain.empty() || StrContainsText(plain, ours);
  };
  if (!matches(stored.Wine.Names.sWinery, sWinery()) ||
      !matches(stored.Wine.Names.sLabel, sLabel()) ||
      !matches(stored.Wine.Names.sVariety, sVariety())) {
    return false;
  }
  TCellar packed;
  ToOldRecord(*this, packed);
  IOCellarStampModified(packed);
  const std::string details = IOCellarReadWineryDetails(packed);
  if (!IOCellarModifyRecord({}, packed, n, stored, details.empty() ? "*" : details, "*", false)) {
    return false;
  }
  RuleAction("Modified", n);
  FromOldRecord(*this, packed);
  return true;
}
