// The model: the guide's data, the grids, the rack list and the slots through
// which the record reaches the layers above it.

#include "core/model/cellar_field_access.h"
#include "core/model/grid_object.h"
#include "core/model/guide_interface.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/model/rack_read.h"
#include "core/model/scan_prompts.h"
#include "support/program_state.h"

void testsupport::ResetModelState() {
  ResetGuide();
  ResetGridObjects();
  ResetPageRecords();
  CellarRackList().Clear();
  ScanShowTagsAndRacks() = true;
  CellarFieldNeighbours() = TCellarFieldNeighbours{};
  ListRecordNeighbours() = TListRecordNeighbours{};
}
