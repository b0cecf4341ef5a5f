#pragma once
// The rack side of the Tag and Rack Wizard (ui/tag_wizard_dialog): choosing
// the rack each grid shows and the rack set-up actions of its lists (create,
// rename, delete, duplicate), the pointer on the rack grids (a press places
// or picks up a bottle, a drag moves it or places more, a double click takes
// one out, a drop lands it in either grid), the paint marker, the views, the
// winery search and the highlights. The shape of a rack is changed in the
// core (core/storage/rack_edit); these routines ask for what to do and show it.

#include <QComboBox>
#include <string>

#include "core/model/rack_labels.h"
#include "core/storage/tag_wizard.h"

class TTagDialog;

// A rack name list of the wizard: opening it makes its rack the active one
// and refills it; choosing an entry runs the rack set-up action for that rack.
class TRackNameCombo : public QComboBox {
  Q_OBJECT
 public:
  TRackNameCombo(const QString &name, bool left, QWidget *parent = nullptr);
  void showPopup() override;

 private:
  bool m_left;
};

// The text the lists show for the unnamed rack.
inline constexpr const char *kUnnamedRackText = "(unnamed rack)";

// The floating rack-name list of the tag grid's Rack cells.
QComboBox *RackMakeFloatingCombo(QWidget *parent);
// Wires the rack side's controls of the dialog.
void TagWizardConnectRacks(TTagDialog *dialog);

// The lists of both rack names: the rack names, the separator and the four
// actions; each shows its rack's name.
void DoTagRackSetupComboItemList(bool readRacks);
// Opens the floating list over a place of the dialog on the rack name.
void RackShowPopupRackCombo(TRackPopupMode mode, int left, int top, const std::string &rackName,
                            int width);
// A choice of the lists for the rack: an action or a rack to show.
void RackSetupAction(const std::string &choice, TRackRecord &rack, TRackRecord &otherRack);
// Shows the rack in the rack's grid and records the choice (the edited
// bottle's rack in tag-row mode).
void RackApplyChoice(TRackRecord &rack, const std::string &rackName, int bottleIndex);
// A choice made in the floating list or a rack list.
void DoTagDialogPopUpRackNameComboBoxChange(const std::string &choice);
void DoTagDialogPopUpRackNameComboBoxExit();
// The paint marker of the legend's swatches.
void RackSetPaintMode(uint32_t marker);
void DoTagDialogCheckThisWineClick();
void DoTagDialogCheckEmptyClick();
void DoTagDialogCheckUnavailableClick();

// The pointer on a rack grid; x and y in the grid's own positions.
void TagRackStringGridMouseMove(TRackRecord &rack, bool leftHeld, int x, int y);
void RackGridMouseDown(TRackRecord &rack, Qt::MouseButton button, int x, int y);
void RackGridSelectLocation(TRackRecord &rack);
void RackGridMouseUp(TRackRecord &sourceRack, bool shift, TRackRecord &dropRack);
void DoTagDialogRackLeftGridMouseDown(Qt::MouseButton button, int x, int y);
void DoTagDialogRackRightGridMouseDown(Qt::MouseButton button, int x, int y);
void DoTagDialogRackLeftGridMouseMove(bool leftHeld, int x, int y);
void DoTagDialogRackRightGridMouseMove(bool leftHeld, int x, int y);
void DoTagDialogRackLeftGridMouseUp(bool shift, int x, int y);
void DoTagDialogRackRightGridMouseUp(bool shift, int x, int y);
void DoTagDialogRackLeftGridDblClick();
void DoTagDialogRackRightGridDblClick();
// The pointer left the grids: no hover, no bottle moving.
void DoTagDialogFormMouseMove();

// Buttons of the rack side.
void DoTagDialogButtonSearchClick();
// Gives every cell of the grid showing this wine's glyph another wine's.
void RackClearSearchMarks(TRackRecord &rack);
void DoTagDialogButtonHighlightRackClick();
void DoTagDialogButtonHighlightMultiplesClick();
void DoTagDialogButtonResizeRackClick();
void DoTagDialogRackButtonInsertColumnOrRowClick();
void DoTagDialogRackRowDepthSpinEditChange(int depth);
void DoTagDialogLabelStyleClick(char which, bool value);
void DoTagDialogButtonSplitViewClick();
void DoTagDialogButtonSingleRackViewClick();
void DoTagDialogButtonLegendClick();
// The set-up controls show the rack's style, depth and views.
void TagWizardShowRackControls();
