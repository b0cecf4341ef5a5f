/*
 * Turns the main window's graph commands into calls of GraphShowGraph. Each picks a graph kind and
 * a filter, the Cellar page's or the Add Wine page's, and the maturity and consensus commands
 * first check that there is a wine to draw.
 */
#include "ui/main_graph_commands.h"

#include "core/commands/wine_transfer.h"
#include "core/text/hub.h"
#include "core/text/message_boxes.h"
#include "core/text/text_routines.h"
#include "ui/graph_window.h"

namespace {
constexpr const char *kSelectFirst = "Please select a wine first";

void showGraph(const char *kind, bool oneWine, const TWineFilter &filter) {
  GraphShowGraph(kind, "G", "B", oneWine, filter);
}

// The commands that run under the command counter.
void graphUnderCounter(const char *kind) {
  // While another command holds the counter the scope is not acquired, and the click does nothing.
  MainBlockScope command(Hub().MainBusyCommand);
  if (command.Acquired()) showGraph(kind, false, MainCellarPageFilter());
}

// One of the three names is enough; spaces alone count as no wine.
bool namesNoWine(const TWineFilter &filter) {
  const TWineStrings &n = filter.Wine.Names;
  return trimmed(n.sWinery + n.sLabel + n.sVariety).empty();
}

}  // namespace

void DoMainSpeedButtonGraphClick() { graphUnderCounter("Contents"); }
void DoMainCellarContents1Click() { graphUnderCounter("Contents"); }
void DoMainAddedtoCellarGraph1Click() { graphUnderCounter("Added"); }
void DoMainTapveledfromCellarGraph1Click() { graphUnderCounter("Tapveled"); }
void DoMainAllWinesAddedorTapveledGraph1Click() { graphUnderCounter("Total"); }
void DoMainCellarTimelineGraph1Click() { showGraph("Gantt", false, MainCellarPageFilter()); }

void DoMainMaturityCurveGraph1Click(int page, bool maturityShown,
                                    const TWineFilter &addWineFilter) {
  if (page == kCellarPage && !maturityShown) {
    ConfirmMessage(kSelectFirst);
    return;
  }
  // Pages other than Add Wine use the Cellar page's filter, and only the Cellar page needs its
  // maturity button showing.
  if (page != kAddWinePage) {
    showGraph("Maturity", false, MainCellarPageFilter());
    return;
  }
  if (namesNoWine(addWineFilter)) {
    ConfirmMessage(kSelectFirst);
    return;
  }
  showGraph("Maturity", true, addWineFilter);
}

void DoMainButtonConsensusClick(int page, const TWineFilter &addWineFilter, bool lookedUp) {
  const bool addWine = page == kAddWinePage;
  const TWineFilter filter = addWine ? addWineFilter : MainCellarPageFilter();
  if (namesNoWine(filter)) {
    ConfirmMessage(kSelectFirst);
    return;
  }
  // A looked-up wine counts only on the Add Wine page; from elsewhere the one-wine flag is false.
  showGraph("Consensus", addWine && lookedUp, filter);
}
