#pragma once
// The guide value of a wine brought to the vintage the user holds, today.

#include "core/guide/guide_lookup.h"
#include "core/model/guide_interface.h"
#include "core/text/ini_globals.h"

// The fixed value factors: 1, then 0.07, 0.03, 0.01, 0.01, 1.0, 2.0, -0.05, -0.07.
const TValueFactors &RefDefaultValueFactors();

// The estimate of one bottle from the guide block and the vintage bytes of a
// wine; with estimate clear, the guide value unchanged.
double RefEstimateWineValue(const TGuideWine &wine, const TVintageEntry &vintage,
                            const TValueFactors &factors, bool estimate);
// The estimate of one bottle of the record's guide wine at the record's
// vintage, with the user's value factors.
double RefEstimateRecordValue(const TCellar &record);
// That estimate in the user's currency (times the loaded country's exchange
// factor): the value every list of guide wines shows, however it is filled.
double RefEstimateShownValue(const TCellar &record);
