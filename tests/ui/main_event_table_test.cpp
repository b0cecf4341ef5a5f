// Every command the main window raises, tried over an edit of the Cellar
// page's wine: a menu item, a tool button, a popup item, a page's button or
// clickable label, each found by the handler its control names, so a command
// added later is tried too. Answered Yes the edit is saved, No drops it and
// the command runs, Cancel stops the command and leaves the edit for Ctrl+S;
// a command that asks nothing leaves the edit on the page or in the store,
// unless it is the user's own clear.
#include "ui/main_event_table.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/commands/cellar_commands.h"
#include "core/commands/file_dialog.h"
#include "core/commands/wine_list_display.h"
#include "core/model/field_ids.h"
#include "core/model/list_record.h"
#include "core/model/page_records.h"
#include "core/settings/ini_config.h"
#include "core/storage/cellar_store.h"
#include "core/storage/tag_wizard.h"
#include "core/storage/wine_clipboard.h"
#include "core/text/csv_codec.h"
#include "core/text/hub.h"
#include "core/text/scripted_answerer.h"
#include "core/text/vintage_code.h"
#include "platform/ansi_text.h"
#include "ui/grid_view_widget.h"
#include "ui/label_picture_fixture.h"
#include "ui/page_fields.h"
#include "ui/page_window_fixture.h"
#include "ui/tag_wizard_dialog.h"
#include "ui/when_shown.h"

namespace {

// The edit every case types: Location, the page's first option slot.
constexpr const char *kEdit = "Shelf 9";
constexpr const char *kSaveQuestion = "Do you want to save these changes before you ";
constexpr const char *kLoseQuestion = "Do you want to lose these changes and ";

// The commands that clear the page because the user asks for just that: their
// own words say so, and an edit goes with the rest.
const std::set<std::string> kUsersOwnClears = {
    "SpeedButtonClearAllClick",   // Clear, and the pages' Clear Search
    "SpeedButtonClearMostClick",  // Clear Most: "Clear most wine selection fields"
};

// A control that raises a handler, as the window built it.
struct TRaiser {
  QString Name;
  bool IsAction = false;
  bool OnCellarPopup = false;
};

using TRaisers = std::map<std::string, std::vector<TRaiser>>;

// Every handler with the controls that raise it: the window's actions (menus,
// popups, tool buttons) and its pages' buttons and clickable labels.
TRaisers RaisersOf(TMainForm &f) {
  TRaisers raisers;
  QMenu *popup = f.Menu("MainPopupCellarMenu");
  for (QAction *action : f.findChildren<QAction *>()) {
    const QString handler = action->property("handler").toString();
    if (handler.isEmpty() || action->objectName().isEmpty()) continue;
    raisers[handler.toStdString()].push_back(
        TRaiser{action->objectName(), true, popup->actions().contains(action)});
  }
  for (QWidget *control : f.findChildren<QWidget *>()) {
    const QString handler = control->property("handler").toString();
    if (handler.isEmpty()) continue;
    raisers[handler.toStdString()].push_back(TRaiser{control->objectName(), false, false});
  }
  return raisers;
}

// Filled by the first case that shows the window; a handler no control
// raises is no command of the user's.
TRaisers &KnownRaisers() {
  static TRaisers raisers;
  return raisers;
}

// The commands no user reaches with this cellar on the page, and why.
const std::set<std::string> kOutOfReach = {
    // The reopen and re-sort entries past those the cellar's history and
    // sorts fill: the same commands as the entries tried.
    "ReopenMenu2Click", "ReopenMenu3Click", "ReopenMenu4Click", "ReopenMenu5Click",
    "ReopenMenu6Click", "ReopenMenu7Click", "ReopenMenu8Click", "ReopenMenu9Click", "ReSort2Click",
    "ReSort3Click", "ReSort4Click", "ReSort5Click", "ReSort6Click", "ReSort7Click", "ReSort8Click",
    "ReSort9Click",
    // They open a web address the wine or a web search gives; the test's
    // wines have none.
    "SpeedButtonWWWClick", "SearchBrowserOpenClick",
    // It shows the critics' ratings once the winery's details are shown, a
    // display of the scheduler's the cases do not wait for.
    "ButtonConsensusClick"};

// The handlers whose Cancel case asked nothing: their other answers have
// nothing more to show.
std::set<std::string> &AskedNothing() {
  static std::set<std::string> handlers;
  return handlers;
}

// Answers the question about the page's edit as the case says, and notes what
// the program asked, showed and logged after it.
class EditAnswerer : public ScriptedAnswerer {
 public:
  EditAnswerer(int answer, const int &windows) : m_answer(answer), m_windows(windows) {}
  MessageAnswer Present(const MessageRequest &request) override {
    const bool save = request.text.find(kSaveQuestion) != std::string::npos;
    const bool lose = request.text.find(kLoseQuestion) != std::string::npos;
    if (!save && !lose) {
      if (Questions > 0) ++After;
      return ScriptedAnswerer::Present(request);
    }
    if (++Questions == 1) {
      WindowsBefore = m_windows;
      FileDialogsBefore = FileDialogHooks().Asked.size();
    }
    Text = request.text;
    MessageAnswer answer;
    // The lose question has OK and Cancel: No to saving is OK to losing.
    answer.result = lose && m_answer != mrCancel ? mrOk : m_answer;
    return answer;
  }
  int Questions = 0;
  int After = 0;  // requests after the first question
  // The windows and file dialogs the command had opened by the question.
  int WindowsBefore = 0;
  size_t FileDialogsBefore = 0;
  std::string Text;

 private:
  int m_answer;
  const int &m_windows;
};

std::string AnswerName(int answer) {
  return answer == mrYes ? "Yes" : answer == mrNo ? "No" : "Cancel";
}

// The Sunrise Riesling shown on the Cellar page of a saved cellar, beside
// another cellar, with an edit typed or about to be.
class EditOnThePageTest : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    // A new user's settings, as the program reads them at start: a save
    // clears the page, entering it autosizes the columns.
    Ini().IniFileExisted = false;
    IniReadWriteIniFile(kIniReadTag, "", "test");
    Ini().IniThisYear = 2026;
    Ini().inisCreateSampleCellar = "N";
  }

  static void TypeInto(QWidget *box, const char *typed) {
    ASSERT_NE(box, nullptr) << typed;
    // Back in the window once the command's windows and popups are closed.
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box->window(); },
                                kConditionWaitMs));
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, kConditionWaitMs)) << typed;
    if (auto *combo = qobject_cast<QComboBox *>(box)) box = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
    QTest::keyClicks(box, typed);
  }
  // The edit of every case: Location typed and left with Tab.
  static void TypeTheEdit() {
    TypeInto(LocationBox(), kEdit);
    QTest::keyClick(LocationBox(), Qt::Key_Tab);
  }
  static QWidget *LocationBox() {
    TField *field = MainOptionField(0);
    return field->IsDropDown() ? field->Combo() : field->Field();
  }
  static std::string LocationShown() {
    QWidget *box = LocationBox();
    if (auto *combo = qobject_cast<QComboBox *>(box)) return QStringToAnsi(combo->currentText());
    if (auto *edit = qobject_cast<QLineEdit *>(box)) return QStringToAnsi(edit->text());
    return {};
  }
  // A field of the Sunrise Riesling as the cellar file holds it, or the other
  // cellar when a command moved it there.
  std::string SunriseStored(int field) {
    std::string file = FileBytes(CellarPath(m_cellar));
    if (file.find("Sunrise Riesling") == std::string::npos) file = FileBytes(CellarPath(m_other));
    const size_t name = file.find("Sunrise Riesling");
    if (name == std::string::npos) return "(no Sunrise Riesling)";
    const size_t at = file.rfind("\r\n", name) + 2;
    TStringList fields;
    CsvSplit(file.substr(at, file.find("\r\n", at) - at), fields);
    return field < fields.Count() ? fields[field] : "(short line)";
  }
  std::string LocationStored() { return SunriseStored(rfUserField1); }

  // A saved cellar whose first wine, Sunrise Riesling, is shown on the Cellar
  // page from a click on its row, beside another saved cellar; a run after
  // the first in a test has cellars of its own in the same window.
  void ShowSunrise(int run = 0) {
    if (run > 0) {
      m_cellar = "Cellar " + std::to_string(run) + ".clr";
      m_other = "Other " + std::to_string(run) + ".clr";
    }
    DefaultOptionalFields();
    DefaultCellarColumns();
    TMainForm &f = form ? *form : Show();
    OpenNewCellar({Wine("Acme", "Walk", "Shiraz", 4)}, m_other);
    ASSERT_TRUE(IOCellarSave(true));
    TCellar sunrise = Wine("Copper Canyon Vineyards", "Sunrise Riesling", "Riesling", 2);
    sunrise.Wine.iVintage = sunrise.Wine.iVintageCopy = static_cast<int8_t>(YearTextToCode("2022"));
    sunrise.Data.rPrice = 20.0F;
    sunrise.Data.sImage = StrEncode(m_sunriseImage);
    OpenNewCellar({sunrise, Wine("Copper Canyon Vineyards", "Dusk", "Merlot", 3),
                   Wine("Copper Hill", "Noon", "Syrah", 1)},
                  m_cellar);
    ASSERT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath(m_cellar);
    MainUpdateReopenMenu(CellarPath(m_other));
    MainUpdateReopenMenu(CellarPath(m_cellar));
    f.ShowPage(kCellarPage);
    CellarRedisplayAll();
    TGridViewWidget *grid = f.StringGridCellarWines;
    grid->verticalHeader()->setMinimumSectionSize(4);
    grid->verticalHeader()->setDefaultSectionSize(6);
    grid->scrollToTop();
    // A price saved, so that the undo has a change to take back; the save
    // clears the page, as a new user's settings have it.
    ASSERT_NO_FATAL_FAILURE(ClickSunrise());
    QWidget *price = MainOptionField(1)->Field();
    TypeInto(price, "21");
    QTest::keyClick(price, Qt::Key_Tab);
    f.Action("SaveCellar1")->trigger();
    ASSERT_TRUE(f.Action("SpeedButtonUndo")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ClickSunrise());
  }
  void ClickSunrise() {
    TGridViewWidget *grid = form->StringGridCellarWines;
    const int row = SunriseRow();
    ASSERT_GT(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
    ASSERT_EQ(StrDecodeCopy(PageRecords().CellarPageRecord.Wine.Names.sLabel), "Sunrise Riesling");
    ASSERT_EQ(Hub().CellarPageState, 1);
  }

  // Raises the command as its control does, a popup's item from the popup a
  // right click on the wine's row opens, with every window it opens
  // cancelled. False when the user could not raise it: its control is hidden
  // or greyed, or the right click was cancelled and opened no popup.
  bool Raise(const std::vector<TRaiser> &raisers) {
    for (const TRaiser &raiser : raisers)
      if (Raise(raiser)) return true;
    return false;
  }
  bool Raise(const TRaiser &raiser) {
    TMainForm &f = *form;
    QAction *action = raiser.IsAction ? f.Action(raiser.Name) : nullptr;
    auto *control = raiser.IsAction ? nullptr : f.findChild<QWidget *>(raiser.Name);
    if (raiser.OnCellarPopup) {
      TGridViewWidget *grid = f.StringGridCellarWines;
      QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                        grid->visualRect(grid->model()->index(SunriseRow(), 0)).center());
      QMenu *popup = f.Menu("MainPopupCellarMenu");
      if (!popup->isVisible()) return false;
      popup->close();
    } else if (control != nullptr) {
      for (int page = 0; page < f.WinePages->count(); ++page)
        if (f.WinePages->widget(page)->isAncestorOf(control)) f.ShowPage(page);
    }
    if (action != nullptr && !(action->isEnabled() && action->isVisible())) return false;
    if (control != nullptr && !(control->isEnabled() && control->isVisible())) return false;
    Raised = raiser.Name.toStdString();
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [this] {
      if (QWidget *popup = QApplication::activePopupWidget()) {
        ++m_windows;
        popup->close();
      }
      if (QWidget *modal = QApplication::activeModalWidget()) {
        ++m_windows;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
          dialog->reject();
        else
          modal->close();
      }
    });
    closer.start();
    if (action != nullptr)
      action->trigger();
    else
      QTest::mouseClick(control, Qt::LeftButton);
    closer.stop();
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window != &f && window->isVisible()) {
        ++m_windows;
        window->close();
      }
    return true;
  }
  // The popup's item over the Sunrise row, a cellar to pick answered with
  // the other cellar and the command's own question with the answer.
  void RaiseFromPopup(const char *item, int answer) {
    FileDialogHooks().Answer = [this](const TFileDialogRequest &) {
      return TFileDialogAnswer(CellarPath(m_other));
    };
    TGridViewWidget *grid = form->StringGridCellarWines;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(grid->model()->index(SunriseRow(), 0)).center());
    QMenu *popup = form->Menu("MainPopupCellarMenu");
    ASSERT_TRUE(popup->isVisible());
    popup->close();
    answerer->Answer(answer);
    form->Action(item)->trigger();
  }
  int SunriseRow() const {
    TGridViewWidget *grid = form->StringGridCellarWines;
    for (int r = 1; r < grid->model()->rowCount(); ++r)
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->index(r, c).data().toString() == "Sunrise Riesling") return r;
    return 0;
  }

  // Ctrl+S on the Cellar page, as the user saves what the page shows.
  void SaveByKey() {
    TMainForm &f = *form;
    // The keys go to the window the user comes back to once the command's
    // windows are closed.
    f.activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&f] { return QApplication::activeWindow() == &f; }, kConditionWaitMs));
    IOCellarClipboardModeOff();
    f.ShowPage(kCellarPage);
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
  }
  bool PageHoldsTheEdit() { return Hub().CellarPageState == 2 && LocationShown() == kEdit; }

  std::string m_cellar = "Test Cellar.clr";
  std::string m_other = "Other.clr";
  std::string m_sunriseImage;  // the label picture linked to the wine, if any
  int m_windows = 0;           // windows and popups the command opened
  std::string Raised;          // the control that raised the command
};

class CommandKeepsTheEditTest : public EditOnThePageTest,
                                public testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(CommandKeepsTheEditTest, OrAsksFirst) {
  const auto &[handler, answer] = GetParam();
  if (!KnownRaisers().empty() && KnownRaisers().count(handler) == 0) return;
  if (answer != mrCancel && AskedNothing().count(handler) > 0) return;
  ASSERT_NO_FATAL_FAILURE(ShowSunrise());
  if (KnownRaisers().empty()) KnownRaisers() = RaisersOf(*form);
  const auto raiser = KnownRaisers().find(handler);
  if (raiser == KnownRaisers().end()) return;
  SCOPED_TRACE(handler + " answered " + AnswerName(answer));

  TypeTheEdit();
  ASSERT_EQ(Hub().CellarPageState, 2);
  answerer.reset();
  auto edits = std::make_unique<EditAnswerer>(answer, m_windows);
  EditAnswerer &asked = *edits;
  answerer = std::move(edits);
  FileDialogHooks().Asked.clear();
  FileDialogHooks().Answer = [this](const TFileDialogRequest &request) -> TFileDialogAnswer {
    // A cellar to open or to take wines to is the other cellar; every other
    // file dialog is cancelled.
    if (request.Kind == TFileDialogKind::Open && request.Filter.find("*.clr") != std::string::npos)
      return CellarPath(m_other);
    return std::string();
  };
  const size_t logBefore = RunLog().size();
  const bool raised = Raise(raiser->second);
  SCOPED_TRACE("raised by " + Raised);
  if (!raised) {
    // A Cancel of the popup's right click leaves the edit as any Cancel
    // does, and no popup opens.
    if (asked.Questions > 0 && answer == mrCancel) {
      EXPECT_TRUE(PageHoldsTheEdit()) << "Cancel did not keep the edit on the page";
      return;
    }
    EXPECT_EQ(kOutOfReach.count(handler), 1u) << "no control of it is in the user's reach";
    AskedNothing().insert(handler);
    return;
  }
  const std::string log = RunLog().substr(logBefore);
  // The undo's question offers to lose the edit or to stay with it.
  const bool loseForm = asked.Text.find(kLoseQuestion) != std::string::npos;

  if (asked.Questions == 0) {
    AskedNothing().insert(handler);
    if (kUsersOwnClears.count(handler) > 0) return;
    // No question: the edit is still the page's, or in the store.
    if (CellarStore().sCellarFileName == CellarPath(m_cellar)) {
      if (Hub().CellarPageState == 2) SaveByKey();
      IOCellarSave(true);
    }
    EXPECT_EQ(LocationStored(), kEdit) << "the edit was lost without a question";
    return;
  }
  // What the command did once the edit was settled, or after Cancel.
  const size_t settled = log.find("the command goes on");
  const bool ranAfter = asked.After > 0 || m_windows > asked.WindowsBefore ||
                        FileDialogHooks().Asked.size() > asked.FileDialogsBefore ||
                        (settled != std::string::npos && log.find('\n', settled) + 1 < log.size());
  switch (answer) {
    case mrCancel:
      EXPECT_NE(log.find("the command stops (Cancel)"), std::string::npos);
      EXPECT_FALSE(ranAfter) << "the command ran after Cancel";
      EXPECT_TRUE(PageHoldsTheEdit()) << "Cancel did not keep the edit on the page";
      SaveByKey();
      IOCellarSave(true);
      EXPECT_EQ(LocationStored(), kEdit) << "Ctrl+S after Cancel did not save the edit";
      break;
    case mrNo:
    case mrYes:
      if (answer == mrYes && !loseForm) {
        EXPECT_TRUE(ranAfter) << "the command did not run after Yes";
        if (CellarStore().sCellarFileName == CellarPath(m_cellar)) IOCellarSave(true);
        EXPECT_EQ(LocationStored(), kEdit) << "Yes did not save the edit";
        break;
      }
      EXPECT_TRUE(ranAfter) << "the command did not run after No";
      EXPECT_FALSE(PageHoldsTheEdit()) << "No left the edit on the page";
      if (CellarStore().sCellarFileName == CellarPath(m_cellar)) IOCellarSave(true);
      EXPECT_EQ(LocationStored(), "") << "No saved the edit";
      break;
    default:
      FAIL() << "an answer the question does not offer";
  }
}

std::vector<std::tuple<std::string, int>> EveryHandlerAndAnswer() {
  std::vector<std::tuple<std::string, int>> cases;
  for (const TMainHandler &h : MainHandlers())
    if (h.Command != nullptr || h.Raises != nullptr)
      for (int answer : {mrCancel, mrNo, mrYes}) cases.emplace_back(h.Name, answer);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandKeepsTheEditTest,
                         testing::ValuesIn(EveryHandlerAndAnswer()),
                         [](const testing::TestParamInfo<std::tuple<std::string, int>> &info) {
                           return std::get<0>(info.param) + "_" +
                                  AnswerName(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// A wine copied to another cellar, or one whose deletion the user cancelled,
// is still the page's wine: what is typed there is an edit, not a search (the
// list stays, Save is offered), and Ctrl+S saves it.
TEST_F(EditOnThePageTest, AWineStillShownAfterACopyOrACancelledDeleteTakesAnEdit) {
  const struct {
    const char *Item;
    int Answer;  // to the command's own question
  } commands[] = {{"MenuCopyRecordtoCellar", mrOk}, {"MenuCellarDeleteRecord", mrCancel}};
  int run = 0;
  for (const auto &c : commands) {
    SCOPED_TRACE(c.Item);
    ASSERT_NO_FATAL_FAILURE(ShowSunrise(++run));
    ASSERT_NO_FATAL_FAILURE(RaiseFromPopup(c.Item, c.Answer));
    ASSERT_EQ(IOCellarRecordCount(), 3);
    TMainForm &f = *form;
    const int rows = f.StringGridCellarWines->model()->rowCount();
    TypeTheEdit();
    EXPECT_EQ(Hub().CellarPageState, 2);
    EXPECT_EQ(f.StringGridCellarWines->model()->rowCount(), rows);
    EXPECT_TRUE(f.Action("SpeedButtonUpdate")->isVisible() &&
                f.Action("SpeedButtonUpdate")->isEnabled());
    SaveByKey();
    EXPECT_EQ(Hub().MainStatusText, CellarPath(m_cellar) + " saved");
    IOCellarSave(true);
    EXPECT_EQ(LocationStored(), kEdit);
  }
}

// The window's close saves an edit typed after a copy, as it saves any edit.
TEST_F(EditOnThePageTest, AnEditAfterACopyIsSavedByTheClose) {
  ASSERT_NO_FATAL_FAILURE(ShowSunrise());
  ASSERT_NO_FATAL_FAILURE(RaiseFromPopup("MenuCopyRecordtoCellar", mrOk));
  TypeTheEdit();
  EXPECT_TRUE(form->close());
  EXPECT_EQ(LocationStored(), kEdit);
}

// A double click on a heading sorts the cellar by its column: with an edit it
// asks in the sort's words, and after Yes or No the list is sorted.
TEST_F(EditOnThePageTest, ADoubleClickOnAHeadingAsksToSortAndSorts) {
  int run = 0;
  for (const int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(ShowSunrise(++run));
    TMainForm &f = *form;
    TypeTheEdit();
    answerer->Answer(answer);
    TGridViewWidget *grid = f.StringGridCellarWines;
    const int winery = 4;  // Vintage, Peak, Merit, Value, Winery, ...
    ASSERT_EQ(grid->model()->index(0, winery).data().toString(), "Winery");
    const QPoint heading = grid->visualRect(grid->model()->index(0, winery)).center();
    const std::string log = LogOf([&] {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, heading);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, heading);
    });
    EXPECT_EQ(answerer->Last().text.find("before you sort the cellar?"),
              answerer->Last().text.size() - std::string("before you sort the cellar?").size())
        << answerer->Last().text;
    EXPECT_NE(log.find("< MainCellarSort"), std::string::npos) << log;
    if (CellarStore().sCellarFileName == CellarPath(m_cellar)) IOCellarSave(true);
    EXPECT_EQ(LocationStored(), answer == mrYes ? kEdit : "");
  }
}

}  // namespace

namespace {

// A save that cannot be done (the three names emptied) says so: after Yes to
// a command's question the command stops with the edit on the page, and
// Ctrl+S saves the cellar and says the page's changes are not in it.
TEST_F(EditOnThePageTest, ASaveThatCannotBeDoneSaysSoAndKeepsTheEdit) {
  ASSERT_NO_FATAL_FAILURE(ShowSunrise());
  for (const char *name : {"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety"}) {
    QWidget *box = form->findChild<QWidget *>(name);
    TypeInto(box, "");
    QTest::keyClick(qobject_cast<QComboBox *>(box)->lineEdit(), Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
  }
  ASSERT_EQ(Hub().CellarPageState, 2);
  const std::string notSaved =
      "Your changes to 2022 Copper Canyon Vineyards Sunrise Riesling Riesling have not been saved";
  answerer->Answer(mrYes);  // save the changes before the sort
  answerer->Answer(mrYes);  // change the winery's name
  const std::string log = LogOf([&] { form->Action("Winery2")->trigger(); });
  EXPECT_EQ(answerer->Last().text.rfind(notSaved, 0), 0u) << answerer->Last().text;
  EXPECT_EQ(log.find("> MainCellarSort"), std::string::npos);
  EXPECT_EQ(Hub().CellarPageState, 2);
  SaveByKey();
  EXPECT_EQ(answerer->Last().text.rfind(notSaved, 0), 0u) << answerer->Last().text;
  EXPECT_EQ(Hub().MainStatusText,
            CellarPath(m_cellar) +
                " saved, without the changes to 2022 Copper Canyon Vineyards Sunrise Riesling "
                "Riesling on the Cellar page");
  EXPECT_EQ(Hub().CellarPageState, 2);
  EXPECT_EQ(IOCellarRecordCount(), 3);
  // The user's close stops with the edit; when the system ends the program
  // the window cannot stay, and the cellar is saved without the edit.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(CellarStore().IsOpen);
  Hub().MainEndAsked = true;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(CellarStore().IsOpen);
  EXPECT_EQ(SunriseStored(rfWinery), "Copper Canyon Vineyards");
}

}  // namespace

namespace {

size_t LinesWith(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Tags & Racks over an edit opens on the wine the page shows once the
// question is answered: Yes saves the edit and opens on the saved wine, No on
// the wine as stored; the wizard closed with Escape leaves nothing for Ctrl+S
// to write.
TEST_F(EditOnThePageTest, TagsAndRacksOpensOnTheWineShownAfterTheQuestion) {
  int run = 0;
  for (const int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(ShowSunrise(++run));
    TypeTheEdit();
    const size_t modified = LinesWith(SunriseStored(rfWineLog), "Record Modified");
    answerer->Answer(answer);
    std::string wizardWine;
    WhenShown<TTagDialog>([&wizardWine](TTagDialog *dialog) {
      wizardWine = CellarWineName(TagWizard().Record);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form->Action("SpeedButtonTags")->trigger();
    EXPECT_EQ(wizardWine, "Copper Canyon Vineyards Sunrise Riesling Riesling");
    SaveByKey();
    IOCellarSave(true);
    EXPECT_EQ(LocationStored(), answer == mrYes ? kEdit : "");
    EXPECT_EQ(LinesWith(SunriseStored(rfWineLog), "Record Modified"),
              modified + (answer == mrYes ? 1 : 0))
        << SunriseStored(rfWineLog);
  }
}

}  // namespace

namespace {

// Clearing the label picture of the wine shown takes the picture from the
// stored wine alone: an edit of the page stays an edit, which Ctrl+S saves.
TEST_F(EditOnThePageTest, ClearingTheLabelPictureLeavesTheEditAnEdit) {
  MakeImageAndLogFolders(Home());
  Ini().inisRetrieveWineImagesFromServer = "N";
  m_sunriseImage = "Sunrise.png";
  WriteBytes(Ini().WINE_IMAGE_DIR + m_sunriseImage, PngBytes(30, 40));
  ASSERT_NO_FATAL_FAILURE(ShowSunrise());
  TypeTheEdit();
  FileDialogHooks().Answer = [](const TFileDialogRequest &) { return TFileDialogAnswer(""); };
  answerer->Answer(mrOk);  // "Press OK to clear this label"
  form->Action("MainPictureButton")->trigger();
  EXPECT_EQ(answerer->Last().text, "Press OK to clear this label");
  EXPECT_TRUE(Stored(1).Data.sImage.empty());
  EXPECT_TRUE(PageHoldsTheEdit());
  SaveByKey();
  IOCellarSave(true);
  EXPECT_EQ(LocationStored(), kEdit);
  EXPECT_EQ(SunriseStored(rfImage), "");
}

}  // namespace

namespace {

// The Cellar page's Add over an edit asks first: Yes saves the edit, No drops
// it, and then the bottles are added to the wine shown, the edit with them or
// not, and no wine of the edit's names alone comes about.
TEST_F(EditOnThePageTest, TheCellarPagesAddAsksAboutTheEditAndAddsToTheWineShown) {
  Ini().inisTagEnable = "DY";  // the added bottles open no Tag and Rack Wizard
  int run = 0;
  for (const int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    ASSERT_NO_FATAL_FAILURE(ShowSunrise(++run));
    TypeTheEdit();
    answerer->Answer(answer);    // save the changes before adding bottles
    answerer->AnswerInput("1");  // "Add how many bottles?"
    answerer->Answer(mrOk);      // the caution that bottles are added
    answerer->Answer(mrYes);     // "... is already in your cellar": add to it
    form->Action("SpeedButtonAddAWine")->trigger();
    EXPECT_EQ(answerer->PendingAnswers(), 0u);
    EXPECT_EQ(IOCellarRecordCount(), 3);
    IOCellarSave(true);
    EXPECT_EQ(SunriseStored(rfQty), "3");
    EXPECT_EQ(LocationStored(), answer == mrYes ? kEdit : "");
  }
}

}  // namespace
