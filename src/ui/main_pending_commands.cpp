#include "ui/main_pending_commands.h"

#include <string>

#include "core/text/message_boxes.h"
#include "core/text/run_log.h"

namespace {

void notBuiltYet(const char *command) {
  LogLine(std::string(command) + ": not built yet");
  ConfirmMessage("Sorry - this command is not built yet in this version of Vintrova.");
}

// A field or wheel event fires many times a minute; a message each time
// would stop the user typing.
void notBuiltYetQuietly(const char *command) { LogLine(std::string(command) + ": not built yet"); }

}  // namespace

void DoMainWineryMap1Click() { notBuiltYet("DoMainWineryMap1Click"); }
void DoMainSearchForKeyPress() { LogLine("DoMainSearchForKeyPress: not built yet"); }
void DoMainStringGridCellarWinesMouseDown() { notBuiltYet("DoMainStringGridCellarWinesMouseDown"); }
void DoMainxxxStringGridCellarWinesDblClick() {
  notBuiltYet("DoMainxxxStringGridCellarWinesDblClick");
}
void DoMainStringGridCellarWinesKeyUp() {
  LogLine("DoMainStringGridCellarWinesKeyUp: not built yet");
}
void DoMainStringGridAddWineWinesMouseDown() {
  notBuiltYet("DoMainStringGridAddWineWinesMouseDown");
}
void DoMainStringGridAddWineWinesKeyUp() {
  LogLine("DoMainStringGridAddWineWinesKeyUp: not built yet");
}
void DoMainWinePagesChange() { LogLine("DoMainWinePagesChange: not built yet"); }
void DoMainFormDestroy() { notBuiltYet("DoMainFormDestroy"); }
void DoMainPanelCellarDetailsResize() { notBuiltYet("DoMainPanelCellarDetailsResize"); }
void DoMainPanelAddWineDetailsResize() { notBuiltYet("DoMainPanelAddWineDetailsResize"); }
void DoMainCellarLabelImageMouseDown() { notBuiltYet("DoMainCellarLabelImageMouseDown"); }
void DoMainAddWineLabelImageMouseDown() { notBuiltYet("DoMainAddWineLabelImageMouseDown"); }
void DoMainsCellarOption0LabelClick() { notBuiltYet("DoMainsCellarOption0LabelClick"); }
void DoMainsCellarOption1LabelClick() { notBuiltYet("DoMainsCellarOption1LabelClick"); }
void DoMainsCellarOption2LabelClick() { notBuiltYet("DoMainsCellarOption2LabelClick"); }
void DoMainsCellarOption3LabelClick() { notBuiltYet("DoMainsCellarOption3LabelClick"); }
void DoMainsCellarOption4LabelClick() { notBuiltYet("DoMainsCellarOption4LabelClick"); }
void DoMainsCellarOption5LabelClick() { notBuiltYet("DoMainsCellarOption5LabelClick"); }
void DoMainsCellarOption6LabelClick() { notBuiltYet("DoMainsCellarOption6LabelClick"); }
void DoMainsCellarOption7LabelClick() { notBuiltYet("DoMainsCellarOption7LabelClick"); }
void DoMainsCellarOption8LabelClick() { notBuiltYet("DoMainsCellarOption8LabelClick"); }
void DoMainsCellarOption9LabelClick() { notBuiltYet("DoMainsCellarOption9LabelClick"); }
void DoMainsCellarOption10LabelClick() { notBuiltYet("DoMainsCellarOption10LabelClick"); }
void DoMainsCellarOption11LabelClick() { notBuiltYet("DoMainsCellarOption11LabelClick"); }
void DoMainsAddWineOption0LabelClick() { notBuiltYet("DoMainsAddWineOption0LabelClick"); }
void DoMainsAddWineOption1LabelClick() { notBuiltYet("DoMainsAddWineOption1LabelClick"); }
void DoMainsAddWineOption2LabelClick() { notBuiltYet("DoMainsAddWineOption2LabelClick"); }
void DoMainsAddWineOption3LabelClick() { notBuiltYet("DoMainsAddWineOption3LabelClick"); }
void DoMainsAddWineOption4LabelClick() { notBuiltYet("DoMainsAddWineOption4LabelClick"); }
void DoMainsAddWineOption5LabelClick() { notBuiltYet("DoMainsAddWineOption5LabelClick"); }
void DoMainsAddWineOption6LabelClick() { notBuiltYet("DoMainsAddWineOption6LabelClick"); }
void DoMainsAddWineOption7LabelClick() { notBuiltYet("DoMainsAddWineOption7LabelClick"); }
void DoMainsAddWineOption8LabelClick() { notBuiltYet("DoMainsAddWineOption8LabelClick"); }
void DoMainsAddWineOption9LabelClick() { notBuiltYet("DoMainsAddWineOption9LabelClick"); }
void DoMainsAddWineOption10LabelClick() { notBuiltYet("DoMainsAddWineOption10LabelClick"); }
void DoMainsAddWineOption11LabelClick() { notBuiltYet("DoMainsAddWineOption11LabelClick"); }
void DoMainsCellarOption0CloseUp() { notBuiltYet("DoMainsCellarOption0CloseUp"); }
void DoMainsCellarOption1CloseUp() { notBuiltYet("DoMainsCellarOption1CloseUp"); }
void DoMainsCellarOption2CloseUp() { notBuiltYet("DoMainsCellarOption2CloseUp"); }
void DoMainsCellarOption3CloseUp() { notBuiltYet("DoMainsCellarOption3CloseUp"); }
void DoMainsCellarOption4CloseUp() { notBuiltYet("DoMainsCellarOption4CloseUp"); }
void DoMainsCellarOption5CloseUp() { notBuiltYet("DoMainsCellarOption5CloseUp"); }
void DoMainsCellarOption6CloseUp() { notBuiltYet("DoMainsCellarOption6CloseUp"); }
void DoMainsCellarOption7CloseUp() { notBuiltYet("DoMainsCellarOption7CloseUp"); }
void DoMainsCellarOption8CloseUp() { notBuiltYet("DoMainsCellarOption8CloseUp"); }
void DoMainsCellarOption9CloseUp() { notBuiltYet("DoMainsCellarOption9CloseUp"); }
void DoMainsCellarOption10CloseUp() { notBuiltYet("DoMainsCellarOption10CloseUp"); }
void DoMainsCellarOption11CloseUp() { notBuiltYet("DoMainsCellarOption11CloseUp"); }
void DoMainsAddWineOption0CloseUp() { notBuiltYet("DoMainsAddWineOption0CloseUp"); }
void DoMainsAddWineOption1CloseUp() { notBuiltYet("DoMainsAddWineOption1CloseUp"); }
void DoMainsAddWineOption2CloseUp() { notBuiltYet("DoMainsAddWineOption2CloseUp"); }
void DoMainsAddWineOption3CloseUp() { notBuiltYet("DoMainsAddWineOption3CloseUp"); }
void DoMainsAddWineOption4CloseUp() { notBuiltYet("DoMainsAddWineOption4CloseUp"); }
void DoMainsAddWineOption5CloseUp() { notBuiltYet("DoMainsAddWineOption5CloseUp"); }
void DoMainsAddWineOption6CloseUp() { notBuiltYet("DoMainsAddWineOption6CloseUp"); }
void DoMainsAddWineOption7CloseUp() { notBuiltYet("DoMainsAddWineOption7CloseUp"); }
void DoMainsAddWineOption8CloseUp() { notBuiltYet("DoMainsAddWineOption8CloseUp"); }
void DoMainsAddWineOption9CloseUp() { notBuiltYet("DoMainsAddWineOption9CloseUp"); }
void DoMainsAddWineOption10CloseUp() { notBuiltYet("DoMainsAddWineOption10CloseUp"); }
void DoMainsAddWineOption11CloseUp() { notBuiltYet("DoMainsAddWineOption11CloseUp"); }


// The wheel logs nothing at all: a line per notch would bury the run log.
void DoMainIntellimouse1wheel() {}
void DoMainsAddWineCountryChange() { notBuiltYetQuietly("DoMainsAddWineCountryChange"); }
void DoMainsAddWineCountryExit() { notBuiltYetQuietly("DoMainsAddWineCountryExit"); }
void DoMainsAddWineCountrySelect() { notBuiltYetQuietly("DoMainsAddWineCountrySelect"); }
void DoMainsAddWineCountryKeyPress() { notBuiltYetQuietly("DoMainsAddWineCountryKeyPress"); }
void DoMainsCellarTagChange() { notBuiltYetQuietly("DoMainsCellarTagChange"); }
void DoMainsCellarBottlesExit() { notBuiltYetQuietly("DoMainsCellarBottlesExit"); }
void DoMainsCellarCasesExit() { notBuiltYetQuietly("DoMainsCellarCasesExit"); }
void DoMainsCellarTotalExit() { notBuiltYetQuietly("DoMainsCellarTotalExit"); }
void DoMainsAddWineBottlesExit() { notBuiltYetQuietly("DoMainsAddWineBottlesExit"); }
void DoMainsAddWineCasesExit() { notBuiltYetQuietly("DoMainsAddWineCasesExit"); }
void DoMainsAddWineTotalExit() { notBuiltYetQuietly("DoMainsAddWineTotalExit"); }
void DoMainsAddWineVintageExit() { notBuiltYetQuietly("DoMainsAddWineVintageExit"); }
void DoMainsAddWineBestAtExit() { notBuiltYetQuietly("DoMainsAddWineBestAtExit"); }
void DoMainAddWineWineryDetailsExit() { notBuiltYetQuietly("DoMainAddWineWineryDetailsExit"); }
void DoMainsCellarNotesKeyDown() { notBuiltYetQuietly("DoMainsCellarNotesKeyDown"); }
