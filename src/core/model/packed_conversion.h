#pragma once
// The two forms of a wine: TListRecord (every value a text) and the packed
// TCellar. The list record holds plain text; the packed record holds the
// entity-escaped form, so the conversions escape and decode at this boundary.

#include "core/model/list_record.h"
#include "core/model/packed_record.h"

// Fills the packed record from the record: a copy of the blank record first,
// then every field the packed form has. The per-bottle lists are padded.
void ToOldRecord(TListRecord &record, TCellar &packed);
// Fills the record from the packed record. The packed record's second merit
// copy becomes its merit points (the reading changes it, as it always did).
void FromOldRecord(TListRecord &record, TCellar &packed);
