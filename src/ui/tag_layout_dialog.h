#pragma once
// "Tag Layout" (TLabelDlg): the designer of tag and label templates. One tag
// is drawn at screen scale with its fields as labels holding the current
// wine's values and its barcode as a live TPrintBarcode; the user moves and
// sizes fields and the tag with the mouse, sets fonts, alignment, sizes, gaps,
// columns, rows and page offsets, switches between millimetres and inches,
// starts from the default tag or label, opens and saves "*.tag" files, steps
// through the wines the template's filter selects and prints.
//
// Field geometry is kept in the template's own pixels (kLblFieldPpi to the
// inch) and shown at the screen's; the setup in the display unit.
// The template logic lives in core/commands/tag_layout and
// core/storage/tag_templates.

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <array>
#include <string>

#include "core/commands/tag_layout.h"
#include "core/model/packed_filter.h"
#include "core/model/packed_record.h"
#include "core/storage/rule_engine.h"
#include "core/storage/rule_or_report.h"
#include "core/storage/tag_templates.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TPrintBarcode;

class TLabelDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kFieldLabels = 21;

  explicit TLabelDlg(QWidget *parent = nullptr);
  ~TLabelDlg() override;

  // The speed bar.
  QWidget *SpeedBar;
  QToolButton *SpeedButtonNewTag;
  QToolButton *SpeedButtonNewLabel;
  QToolButton *SpeedButtonOpen;
  QToolButton *SpeedButtonSave;
  QToolButton *SpeedButtonField;
  QToolButton *SpeedButtonText;
  QToolButton *SpeedButtonBarcode;
  QToolButton *SpeedButtonTagOutline;
  QToolButton *PrintButton;
  QToolButton *ButtonBack;
  QToolButton *ButtonForward;
  QLabel *LabelXY;
  QToolButton *SpeedButtonHelp;
  QPushButton *BtnOK;
  QPushButton *CancelBtn;

  // Size, gaps, columns and rows, offsets and units.
  QGroupBox *LabelSize;
  QLineEdit *LblWidth;
  QLineEdit *LblHeight;
  QGroupBox *GroupBox2;
  QLineEdit *LblGapWidth;
  QLineEdit *LblGapHeight;
  QGroupBox *GroupBox3;
  QLineEdit *LblColumns;
  QLineEdit *LblRows;
  QGroupBox *GroupBox1;
  QLineEdit *LblOffsetLeft;
  QLineEdit *LblOffsetTop;
  QGroupBox *RadioGroup1;
  QRadioButton *RadioButtonInches;
  QRadioButton *RadioMillimeters;
  QPushButton *ButtonDefaultTag;
  QPushButton *ButtonDefaultLabel4x14;

  // The tag.
  QFrame *LblPanel;
  QLabel *LblTagImage;
  std::array<QLabel *, kFieldLabels> Labels{};
  TPrintBarcode *Barcode1;
  QLabel *TagHint1;
  QLabel *Hint2;
  // What the shown barcode would not scan as, and the fonts shown with a
  // face of their own.
  QLabel *LblBarcodeWarning;
  QLabel *LblFontNote;
  QTimer *Timer2PerSec;

  QMenu *LblFieldPopupMenu;
  QMenu *LblCanvasPopupMenu;
  QMenu *LblBarcodePopupMenu;
  QAction *InsertBarcode1;
  QAction *InsertField1;
  QAction *InsertText1;
  QAction *ClearAllFields1;
  QAction *Changefieldtodisplay1;
  QAction *Align1;
  QAction *AlignRight1;
  QAction *AlignCenter1;
  QAction *Font1;
  QAction *Width1;
  QAction *Left1;
  QAction *Top1;
  QAction *Delete1;
  QAction *ChangeBarcodeField1;
  QAction *BarcodeLeft1;
  QAction *BarcodeTop1;
  QAction *RemoveBarcode1;

  // The designer's state while the dialog is open.
  TRuleOrReport Template;
  int BarcodeIndex = -1;
  int SelectedIndex = -1;
  int LastSelectedIndex = -1;
  QPoint PressPoint{-1, -1};
  QPoint PanelClickPoint{0, 0};
  bool WidthResize = false;
  // The panel's edge being dragged: 0 none, 1 the right edge, 2 the bottom.
  int PanelResize = 0;
  bool TagMode = true;
  bool TagOutline = true;
  bool OneRecord = false;
  TCellar Record;
  int RecordNumber = 0;
  TWineFilter Filter;
  TRuleParts FilterParts;
  bool Cancelled = false;
  bool NewTagPending = false;

  // Rebuilds the picture from the template, and reads it back.
  void LoadLayoutFromTemplate();
  void SaveLayoutToTemplate();
  // The show step: a template without a size gets the factory tag.
  void ShowStep();

  // Handlers.
  void Label1MouseDown(int index, QMouseEvent *event);
  void Label1MouseMove(int index, QMouseEvent *event);
  void Label1MouseUp(int index, QMouseEvent *event);
  void Barcode1MouseDown(QMouseEvent *event);
  void Barcode1MouseMove(QMouseEvent *event);
  void Barcode1MouseUp(QMouseEvent *event);
  void LblPanelMouseDown(QMouseEvent *event);
  void LblPanelMouseMove(QMouseEvent *event);
  void LblPanelMouseUp(QMouseEvent *event);
  void FormMouseMove();
  void InsertText1Click();
  void InsertField1Click();
  void InsertBarcode1Click();
  void SpeedButtonTextClick();
  void SpeedButtonFieldClick();
  void SpeedButtonBarcodeClick();
  void Changefieldtodisplay1Click();
  void Field1Click();
  void Align1Click();
  void AlignRight1Click();
  void AlignCenter1Click();
  void Font1Click();
  void Width1Click();
  void Left1Click();
  void Top1Click();
  void BarcodeLeft1Click();
  void BarcodeTop1Click();
  void RemoveBarcode1Click();
  void Delete1Click();
  void LblCanvasPopupMenuPopup();
  void LblWidthChange();
  void LblHeightChange();
  void RadioMillimetersClick();
  void LblOffsetLeftExit();
  void LblOffsetTopExit();
  void SpeedButtonNewTagClick();
  void SpeedButtonNewLabelClick();
  void ButtonDefaultTagClick();
  void ButtonDefaultLabel4x14Click();
  void SpeedButtonTagOutlineClick();
  void ButtonBackClick();
  void ButtonForwardClick();
  void PrintButtonClick();
  void SpeedButtonOpenClick();
  void SpeedButtonSaveClick();
  void SpeedButtonHelpClick();
  void Timer2PerSecTimer();
  void CancelBtnClick();

  // The field an action on "the field" takes: the selected one, else the
  // last selected, else field 0.
  int ActionField() const;
  int PanelWidth() const;
  int PanelHeight() const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void done(int result) override;

 private:
  void buildSpeedBar();
  void buildSettings(QWidget *parent);
  void buildPanel();
  void buildMenus();
  void addField(const std::string &name, const std::string &font, QPoint at);
  void addTextField(QPoint at);
  void addBarcode(QPoint at);
  void removeBarcode(bool ask);
  void setAlignment(const char *code);
  // An input box for one length of the field in the display unit; the answer
  // goes back into item of the field in pixels.
  void askLength(int field, int item, const char *prompt);
  // The factory set-up, given in millimetres and shown in the template's unit.
  void applyFactorySetup(const TLblFactorySetup &setup);
  void factoryTag(bool fields);
  void factoryLabel();
  void applyPanelSize();
  void highlight(QWidget *hovered);
  void stepWine(bool forward);
  bool inMm() const;
  bool factoryInMm() const;
  int ppi() const;
  // A field length of the template on this screen, and screen pixels as one.
  int onScreen(const std::string &length) const;
  int fieldUnits(int pixels) const;
  // Label i's place as the field's: the field's own width while the label
  // shows the width the rebuild gave it (at least its text's).
  QRect fieldPlace(int i) const;
  // Fields from the index on, made here, take their label's height as their
  // text shows it (a new field's height is only a placeholder).
  void takeLabelHeights(int from);
  // Field i takes the place: what moved or was sized since the picture was
  // built (the height too, as a new font sizes it).
  void storeLabelPlace(int i, const QRect &place);

  // The setup lengths as given: a unit switched back shows them as they were.
  TLblSetupLengths m_lengths;
  bool m_filling = false;
  bool m_rebuilding = false;
  bool m_panelMoving = false;
  bool m_showing = false;
  bool m_closing = false;
  bool m_closeStored = false;
  // Each field's own place on the screen as the last rebuild or read-back
  // left it, and the width its label shows.
  std::array<QRect, kFieldLabels> m_builtPlace{};
  std::array<int, kFieldLabels> m_shownWidth{};
};

// Opens the designer on the template with the caller's wine. Answers true
// when the user saved ("Save"); the definition is then the edited template.
// Cancel leaves the definition and the default templates as they were. While
// the designer is open, another call answers false at once.
bool ShowTagLayoutDialog(const TCellar &record, std::string &definition, bool printButtonVisible);
