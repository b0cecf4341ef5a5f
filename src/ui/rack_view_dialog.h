#pragma once
// The racks of the wine on the Cellar page, from the "Tags & Racks" button:
// one rack grid (core/storage/rack_placement.h places, ui/rack_grid draws)
// with the rack chosen from the cellar's rack names, scrolled so that the
// wine's bottles are in view, its bottles coloured by maturity while the
// maturity button is down. A double click on an
// empty cell places one of the wine's unplaced bottles there (on a heading,
// every unplaced bottle down the column or along the row); the pointer over
// a bottle names its wine and tag. OK keeps the wine's new places in the
// cellar, Cancel forgets them. The full Tag and Rack Wizard, with the tag
// grid, the brushes and the two-rack view, will host the same grids.

#include <QDialog>

#include "core/model/packed_record.h"

class QComboBox;
class QDialogButtonBox;
class QToolButton;
class TRackGridPanel;

class TRackViewDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TRackViewDialog(QWidget *parent = nullptr);

  QComboBox *PopUpRackNameComboBox;
  // Down while the bottles are coloured by their maturity.
  QToolButton *RackMaturity;
  TRackGridPanel *PanelRack;
  QDialogButtonBox *Buttons;

 protected:
  // Laid out: the grid scrolls to the wine's bottles.
  void showEvent(QShowEvent *event) override;
};

// Shows the wine's racks modally, the wine as the wizard's wine. On OK the
// wine (record index wRecordNumber) is written with the places it was given
// and the cellar saved; the record then holds the stored wine. True when a
// change was written.
bool RackViewShow(TCellar &record);
