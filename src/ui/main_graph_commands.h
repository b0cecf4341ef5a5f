#pragma once
// The main window's graph commands: each opens the graph window on its kind
// with the Cellar page's filter, or the Add Wine page's for a wine entered there.

#include "core/model/packed_record.h"

void DoMainSpeedButtonGraphClick();
void DoMainCellarContents1Click();
void DoMainAddedtoCellarGraph1Click();
void DoMainTapveledfromCellarGraph1Click();
void DoMainAllWinesAddedorTapveledGraph1Click();
void DoMainCellarTimelineGraph1Click();
// The maturity graph: page is the current page; maturityShown says whether the
// Cellar page's maturity button shows (a wine is shown there); addWineFilter
// is the Add Wine page's full filter.
void DoMainMaturityCurveGraph1Click(int page, bool maturityShown, const TWineFilter &addWineFilter);
// The consensus graph; lookedUp: the Add Wine page shows a looked-up guide wine.
void DoMainButtonConsensusClick(int page, const TWineFilter &addWineFilter, bool lookedUp);
