#include "ui/confirm_tapvel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>
#include <array>

#include "core/commands/cellar_page_commands.h"
#include "core/commands/tapvel.h"
#include "core/model/page_records.h"
#include "core/storage/cellar_store.h"
#include "core/storage/read_only_refusals.h"
#include "core/text/date_routines.h"
#include "core/text/hub.h"
#include "core/text/message_boxes.h"
#include "core/text/text_routines.h"
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/control_routines.h"
#include "ui/field_events.h"
#include "ui/main_handlers.h"
#include "ui/main_window.h"
#include "ui/memo_helpers.h"
#include "ui/message_form.h"
#include "ui/page_display.h"
#include "ui/page_records_read.h"
#include "ui/prompt_dialog.h"

namespace {
QObject *cellarControl(const char *name) {
  TMainForm *form = MainForm();
  return form != nullptr ? form->findChild<QObject *>(name) : nullptr;
}

void focusControl(const char *name) {
  if (auto *widget = qobject_cast<QWidget *>(cellarControl(name)))
    if (widget->isEnabled() && widget->isVisible()) widget->setFocus();
}

QTextEdit *memoControl(const char *name) { return qobject_cast<QTextEdit *>(cellarControl(name)); }

// The memos (winery details, wine log) show their lines ending in a line feed;
// the cellar stores them ending in CR LF.
std::string controlText(const char *name) {
  QObject *control = cellarControl(name);
  if (auto *memo = qobject_cast<QTextEdit *>(control)) {
    std::string text;
    MemoGetText(memo, text);
    return StrReplace(StrReplace(text, "\r\n", "\n"), "\n", "\r\n");
  }
  // A drop-down reads with its own marker: "~" would be written into it.
  if (qobject_cast<QComboBox *>(control) != nullptr) return ComboText(control, kComboUnchanged);
  return control != nullptr ? ObjCaption(control, kCaptionUnchanged) : std::string();
}

void setControlText(const char *name, const std::string &text) {
  QObject *control = cellarControl(name);
  if (auto *memo = qobject_cast<QTextEdit *>(control)) {
    MainBlockScope screen(Hub().MainBusyScreen);
    MemoSetText(memo, text);
  } else if (control != nullptr) {
    ObjCaption(control, text);
  }
}

// A memo has no caption: its text is what the program last showed in it, each
// line ending in CR LF as the stored texts' lines do. The program's own text is
// not "modified"; only typing makes it so.
void setMemoText(const char *name, const std::string &text) {
  QTextEdit *memo = memoControl(name);
  if (memo == nullptr) return;
  MemoSetText(memo, StrReplace(text, "\r\n", "\n"));
  memo->document()->setModified(false);
}

// The memo's text as its field stores it, or "*" (the text kept as it is
// stored) while the user has not changed what the program showed in it.
std::string memoTypedText(const char *name) {
  QTextEdit *memo = memoControl(name);
  if (memo == nullptr || !memo->document()->isModified()) return kKeepStoredText;
  std::string text;
  MemoGetText(memo, text);
  return StrReplace(IOCellarStoredNotes(StrReplace(text, "\r\n", "\n")), "\n", "\r\n");
}

// The memo's text with one line break after each line, as the note is stored.
std::string memoLines(const QTextEdit &memo) {
  std::string text;
  const QStringList lines = memo.toPlainText().split('\n');
  for (const QString &line : lines) text += QStringToAnsi(line) + "\r\n";
  return text;
}

void typeButtonClick(int button) { MainCellarTypeButtonClick(button); }

}  // namespace

void MsgFormLayoutForTapvel(TMsgForm &form, const MessageRequest &request) {
  form.setWindowTitle(QString::fromLatin1(kProductName));
  ObjCaption(form.sDlgMessage, request.text);
  ObjCaption(form.sDlgFieldname, request.fieldName);
  form.sDlgFieldValue->setText(AnsiToQString(request.defaultText));
  // The picker starts at the field's date; moving it writes the field.
  const double date = StrToDateTolerant(request.defaultText);
  if (date > 0) {
    const QSignalBlocker blocker(form.DateSelectPicker);
    form.DateSelectPicker->setDate(qDateFromDate(date));
    // A date is shown once, in the picker, in the text box's place; the text
    // box behind it still holds what the answer reads.
    form.DateSelectPicker->move(form.sDlgFieldValue->pos());
    form.sDlgFieldValue->hide();
  }
  form.ComboBoxAppendNote->clear();
  for (const std::string &item : request.noteItems)
    form.ComboBoxAppendNote->addItem(AnsiToQString(item));
  const int chosen = form.ComboBoxAppendNote->findText(AnsiToQString(request.noteChoice));
  form.ComboBoxAppendNote->setCurrentIndex(std::max(0, chosen));
  form.sDlgAppendTapvelText->setPlainText(AnsiToQString(request.noteText));
  form.sDlgAppendTapvelText->setEnabled(form.ComboBoxAppendNote->currentIndex() > 0);
  form.CheckBoxDontShowAgain->setVisible(request.reminder > 0);
  form.BtnCancel->setVisible((request.buttons & mbCancel) != 0);
  const int needed = form.BtnOk->y() + 3 * form.BtnOk->height();
  if (form.height() < needed) form.resize(form.width(), needed);
}

MessageAnswer ShowConfirmTapvelForm(const MessageRequest &request) {
  TMsgForm form(ConfirmOwnerForm());
  MsgFormLayoutForTapvel(form, request);
  ConfirmCentreOnMainForm(&form);
  MessageAnswer answer;
  answer.result = form.exec();
  answer.dontShowAgain =
      !form.CheckBoxDontShowAgain->isHidden() && form.CheckBoxDontShowAgain->isChecked();
  answer.input = QStringToAnsi(form.sDlgFieldValue->text());
  answer.noteChoice = form.ComboBoxAppendNote->currentIndex() > 0
                          ? QStringToAnsi(form.ComboBoxAppendNote->currentText())
                          : std::string();
  answer.noteText = memoLines(*form.sDlgAppendTapvelText);
  return answer;
}

void InstallTapvelWindowHooks() {
  TTapvelWindowHooks &h = TapvelWindowHooks();
  h.readCellarPage = [] { MainReadCellarPageGuarded(false); };
  h.displayCellarPageRecord = MainDisplayCellarPageRecord;
  h.displayCellarWine = MainDisplayCellarWine;
  h.cellarTabShowing = [] {
    TMainForm *form = MainForm();
    return form != nullptr && form->isVisible() && form->WinePages->currentIndex() == kCellarPage;
  };
  h.focusSearchField = [] { focusControl("sFieldCellarSearch"); };
  h.focusTagBox = [] {
    focusControl("sCellarTag");
    if (auto *tag = qobject_cast<QComboBox *>(cellarControl("sCellarTag")))
      if (tag->isVisible() && tag->count() > 0) tag->showPopup();
  };
  h.focusStockBox = [] { focusControl("sCellarBottles"); };
  h.wineLogCaretToEnd = [] {
    if (auto *memo = qobject_cast<QTextEdit *>(cellarControl("MemoCellarLog")))
      memo->moveCursor(QTextCursor::End);
  };
  h.tagBoxText = [] { return controlText("sCellarTag"); };
  h.clearTagBox = [] { setControlText("sCellarTag", ""); };
  h.wineryDetailsText = [] { return memoTypedText("CellarWineryDetailsMemo"); };
  h.wineLogText = [] { return memoTypedText("MemoCellarLog"); };
  h.cellarClearAll = [] { MainCellarClearAll(0); };
  h.resetPageDisplay = MainResetPageDisplay;

  TCellarPageWindowHooks &c = CellarPageWindowHooks();
  c.fieldText = [](const char *control) { return controlText(control); };
  c.setFieldText = [](const char *control, const std::string &text) {
    setControlText(control, text);
  };
  c.clearWineryDetails = [] {
    MainBlockScope screen(Hub().MainBusyScreen);
    setMemoText("CellarWineryDetailsMemo", "");
  };
  c.setWineLog = [](const std::string &text) {
    MainBlockScope screen(Hub().MainBusyScreen);
    setMemoText("MemoCellarLog", text);
    if (QTextEdit *memo = memoControl("MemoCellarLog")) memo->moveCursor(QTextCursor::End);
  };
  c.setOnlyTypeButtonDown = [](int button) {
    for (size_t i = 0; i < kWineTypeButtons.size(); ++i)
      if (QObject *control =
              cellarControl((std::string("ButtonCellar") + kWineTypeButtons[i].Word).c_str()))
        ObjDown(control, static_cast<int>(i) == button ? kObjOn : kObjOff);
  };
}

void DoMainSpeedButtonTapvelOrModifyClick() {
  MainBlockScope command(Hub().MainBusyCommand);
  if (!command.Acquired() || MainRefuseIfReadOnly()) return;
  IniInitDates();
  MainTapvelOrSaveCellarPage();
}

void DoMainButtonCellarRedClick() { typeButtonClick(0); }
void DoMainButtonCellarWhiteClick() { typeButtonClick(1); }
void DoMainButtonCellarSparklingClick() { typeButtonClick(2); }
void DoMainButtonCellarBlushClick() { typeButtonClick(3); }
void DoMainButtonCellarOtherClick() { typeButtonClick(4); }
void DoMainButtonAddWineRWSFClick() { MainAddWineTypeButtonClick(); }
