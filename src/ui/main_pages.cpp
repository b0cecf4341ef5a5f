#include "ui/main_pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/grid_columns.h"
#include "core/model/grid_object.h"
#include "core/text/system_utils.h"
#include "platform/ansi_text.h"
#include "ui/grid_view_widget.h"
#include "ui/lookup_edit.h"
#include "ui/main_window.h"

namespace {

// The handler names of a family member are built at run time; the event table
// keeps const char * names, so they are interned here for the run.
const char *intern(const std::string &text) {
  static std::vector<std::unique_ptr<std::string>> names;
  for (const auto &name : names)
    if (*name == text) return name->c_str();
  names.push_back(std::make_unique<std::string>(text));
  return names.back()->c_str();
}

template <typename W>
W *named(QWidget *parent, const QString &name) {
  auto *w = new W(parent);
  w->setObjectName(name);
  return w;
}

// A field shares the row with its neighbours instead of asking for the width
// of its text, so the window still fits a small screen.
constexpr int kFieldMinimumWidth = 40;

template <typename W>
W *field(QWidget *parent, const QString &name) {
  W *w = named<W>(parent, name);
  w->setMinimumWidth(kFieldMinimumWidth);
  w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return w;
}

QPushButton *button(TMainForm &form, QWidget *parent, const QString &name, const QString &caption,
                    const char *handler) {
  auto *b = named<QPushButton>(parent, name);
  b->setText(caption);
  form.BindClick(b, handler);
  return b;
}

QLineEdit *keyEdit(TMainForm &form, QWidget *parent, const QString &name) {
  auto *e = field<QLineEdit>(parent, name);
  form.BindKeys(e);
  return e;
}

QComboBox *keyCombo(TMainForm &form, QWidget *parent, const QString &name) {
  auto *c = field<QComboBox>(parent, name);
  c->setEditable(true);
  form.BindKeys(c);
  return c;
}

// The Cellar page's tag box: its commands need to know when its list opens,
// each typed character and the text it is left with.
class TTagCombo : public QComboBox {
 public:
  TTagCombo(TMainForm &form, QWidget *parent) : QComboBox(parent), m_form(form) {}
  void showPopup() override {
    m_form.RaiseHandler(this, "sCellarTagDropDown");
    QComboBox::showPopup();
  }

 protected:
  void keyPressEvent(QKeyEvent *e) override {
    const QString typed = e->text();
    if (!typed.isEmpty()) {
      m_form.RaiseHandler(this, "sCellarTagKeyPress");
      DoMainsCellarTagKeyPress(typed.at(0).toLatin1(), QStringToAnsi(currentText()));
    }
    QComboBox::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent *e) override {
    m_form.RaiseHandler(this, "sCellarTagExit");
    DoMainsCellarTagExit(QStringToAnsi(currentText()));
    QComboBox::focusOutEvent(e);
  }

 private:
  TMainForm &m_form;
};

// A drop-down whose typing, picks, leaving and key presses raise
// the handlers named with its prefix.
void bindComboEvents(TMainForm &form, QComboBox *combo, const QString &prefix) {
  const char *change = intern((prefix + "Change").toStdString());
  QObject::connect(combo, &QComboBox::currentTextChanged, &form,
                   [&form, combo, change] { form.RaiseHandler(combo, change); });
  const char *picked = intern((prefix + "Select").toStdString());
  QObject::connect(combo, &QComboBox::activated, &form,
                   [&form, combo, picked] { form.RaiseHandler(combo, picked); });
  form.BindExit(combo, intern((prefix + "Exit").toStdString()));
  form.BindKeyPress(combo, intern((prefix + "KeyPress").toStdString()));
}

// The wine grids stand behind their shadow objects, which the window sets up
// as it is created.
TGridViewWidget *grid(QWidget *parent, const QString &name) {
  auto *g = new TGridViewWidget(name, parent);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  return g;
}

QWidget *buildSearchPage(TMainForm &form) {
  auto *page = named<QWidget>(nullptr, "TabSheetSearch");
  auto *layout = new QVBoxLayout(page);
  auto *searchFor = named<QLineEdit>(page, "SearchFor");
  searchFor->setPlaceholderText("Type a winery, label, variety, barcode or tag");
  form.BindKeyPress(searchFor, "SearchForKeyPress");
  layout->addWidget(searchFor);
  auto *row = new QHBoxLayout;
  row->addWidget(
      button(form, page, "ButtonSearchCellar", "Search Cellar", "ButtonSearchCellarClick"));
  row->addWidget(button(form, page, "ButtonSearchCellarAll", "Search All Fields in Cellar",
                        "ButtonSearchCellarAllClick"));
  row->addWidget(
      button(form, page, "ButtonSearchCountry", "Search This Country", "ButtonSearchCountryClick"));
  row->addWidget(button(form, page, "ButtonSearchAllCountries", "Search All Countries",
                        "ButtonSearchAllCountriesClick"));
  row->addWidget(button(form, page, "ButtonSearchSelectCountry", "Select Country",
                        "ButtonSearchSelectCountryClick"));
  layout->addLayout(row);
  layout->addStretch();
  return page;
}

// The parts the two wine pages share, named with the page's prefixes.
struct TPageNames {
  QString Page;        // "TabSheetCellar"
  QString Panel;       // "PanelCellarDetails"
  QString Option;      // "sCellarOption"
  QString OptionEdit;  // "sCellarOptionEdit"
  QString Picker;      // "CellarDateTimePicker"
  QString NotesPages;  // "CellarNotesPages"
  QString Grid;        // "StringGridCellarWines"
  QString Search;      // "sFieldCellarSearch"
  QString SearchButton, SearchAllButton, ClearButton;
  QString SearchAllCaption;
  QString LabelImage;
  bool Cellar = true;
};

QWidget *buildDetailPanel(TMainForm &form, const TPageNames &n, QWidget *parent) {
  auto *panel = named<QWidget>(parent, n.Panel);
  // The fields on the left, the notes pages and the label image beside them.
  auto *outer = new QHBoxLayout(panel);
  outer->setContentsMargins(4, 4, 4, 4);
  auto *fields = new QWidget(panel);
  auto *layout = new QGridLayout(fields);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setVerticalSpacing(2);
  const bool cellar = n.Cellar;
  // Names, years and numbers along the top.
  const QStringList names =
      cellar ? QStringList{"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety",
                           "sFieldCellarRegion", "sFieldCellarCountry"}
             : QStringList{"sAddWineWinery", "sAddWineLabel", "sAddWineVariety", "sAddWineRegion",
                           "sAddWineCountry"};
  const QStringList captions{"Winery", "Label", "Variety", "Region", "Country"};
  for (int i = 0; i < names.size(); ++i) {
    auto *label = named<QLabel>(panel, names[i] + "Label");
    label->setText(captions[i]);
    if (i == 3) {
      label->setObjectName(cellar ? "sCellarRegionLabel" : "LabelRefRegion");
      form.BindMouseDown(label, cellar ? "sCellarRegionLabelClick" : "LabelRefRegionClick");
    }
    layout->addWidget(label, 0, i);
    QComboBox *combo = keyCombo(form, panel, names[i]);
    layout->addWidget(combo, 1, i);
    if (!cellar && i < 4) {
      QObject::connect(combo, &QComboBox::activated, &form,
                       [&form, combo] { form.RaiseHandler(combo, "AddWineComboCloseUp"); });
    }
    if (!cellar && i == 0) form.BindKeyPress(combo, "sAddWineWineryKeyPress");
    if (!cellar && i == 4) bindComboEvents(form, combo, "sAddWineCountry");
  }
  const QStringList numbers =
      cellar ? QStringList{"sCellarVintage", "sCellarBestAt",  "sCellarValue", "sCellarVR",
                           "sCellarAlc",     "sCellarBottles", "sCellarCases", "sCellarTotal",
                           "sCellarTag",     "sCellarBarcode"}
             : QStringList{"sAddWineVintage", "sAddWineBestAt", "sAddWineValue",
                           "sAddWineMerit",   "sAddWineAlc",    "sAddWineBottles",
                           "sAddWineCases",   "sAddWineTotal",  "sAddwineBarcode"};
  // Leaving a quantity recomputes bottles, cases and total; leaving a year
  // checks and completes it.
  const QStringList exitFields{"sCellarBottles",  "sCellarCases",  "sCellarTotal",
                               "sAddWineBottles", "sAddWineCases", "sAddWineTotal",
                               "sAddWineVintage", "sAddWineBestAt"};
  for (int i = 0; i < numbers.size(); ++i) {
    auto *label = named<QLabel>(panel, numbers[i] + "Caption");
    label->setText(QString(numbers[i]).remove(0, cellar ? 7 : 8));
    if (numbers[i] == "sCellarVR" || numbers[i] == "sAddWineMerit") {
      label->setObjectName(cellar ? "LabelCellMerit" : "LabelAddwineMerit");
      label->setText("Merit");
      form.BindMouseDown(label, "LabelRatingOrMeritClick");
    }
    layout->addWidget(label, 2, i);
    if (numbers[i] == "sCellarTag") {
      auto *tag = new TTagCombo(form, panel);
      tag->setObjectName(numbers[i]);
      tag->setMinimumWidth(kFieldMinimumWidth);
      tag->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      tag->setEditable(true);
      form.BindKeys(tag);
      QObject::connect(tag, &QComboBox::currentTextChanged, &form,
                       [&form, tag] { form.RaiseHandler(tag, "sCellarTagChange"); });
      layout->addWidget(tag, 3, i);
    } else {
      QLineEdit *edit = keyEdit(form, panel, numbers[i]);
      if (exitFields.contains(numbers[i]))
        form.BindExit(edit, intern((numbers[i] + "Exit").toStdString()));
      layout->addWidget(edit, 3, i);
    }
  }
  // Barcode scanning, in the row of the wine-type buttons.
  const QStringList scans = cellar ? QStringList{"CellarBarcodeImage", "CellarBarcodeButton"}
                                   : QStringList{"AddWineBarcodeImage"};
  for (int i = 0; i < scans.size(); ++i) {
    auto *scan = named<QLabel>(panel, scans[i]);
    scan->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scan->setText(i == 0 ? "Scan" : "Scanner");
    form.BindMouseDown(scan, scans[i] == "CellarBarcodeButton"
                                 ? "Image2Click"
                                 : intern((scans[i] + "Click").toStdString()));
  }
  // The wine-type buttons.
  auto *types = new QHBoxLayout;
  const QStringList typeNames{"Red", "White", "Sparkling", "Blush", "Other"};
  for (const QString &type : typeNames) {
    const QString name = (cellar ? "ButtonCellar" : "ButtonAddWine") + type;
    const char *handler =
        cellar ? intern(("ButtonCellar" + type + "Click").toStdString()) : "ButtonAddWineRWSFClick";
    QPushButton *typeButton = button(form, panel, name, type, handler);
    // A type button stays down while its type is chosen; the page is read from it.
    typeButton->setCheckable(true);
    types->addWidget(typeButton);
  }
  types->addWidget(button(form, panel, cellar ? "ButtonCellarConsensus" : "ButtonAddwineConsensus",
                          "Consensus", "ButtonConsensusClick"));
  auto *maturity = named<QLabel>(panel, cellar ? "LblCellarWineAge" : "LblAddWineWineAge");
  maturity->setText("Wine Maturity");
  form.BindMouseDown(maturity, "MaturityCurveGraph1Click");
  types->addWidget(maturity);
  // Shown only beside a maturity word: a wine without one has no curve. It
  // shares the row rather than widening the window.
  QPushButton *curve =
      button(form, panel, cellar ? "CellarButtonMaturity" : "ButtonAddwineMaturity", "Curve",
             "MaturityCurveGraph1Click");
  curve->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  types->addWidget(curve);
  for (const QString &scan : scans) types->addWidget(panel->findChild<QLabel *>(scan));
  layout->addLayout(types, 4, 0, 1, 6);
  // The twelve option slots: a label, a drop-down and an edit, and a date picker.
  for (int i = 0; i < kMainOptionSlots; ++i) {
    const int row = 5 + (i / 4) * 2;
    const int column = (i % 4) * 2;
    auto *label = named<QLabel>(panel, n.Option + QString::number(i) + "Label");
    label->setText("Option " + QString::number(i + 1));
    form.BindMouseDown(label, intern((n.Option + QString::number(i) + "LabelClick").toStdString()));
    layout->addWidget(label, row, column);
    QComboBox *combo = keyCombo(form, panel, n.Option + QString::number(i));
    const char *closeUp = intern((n.Option + QString::number(i) + "CloseUp").toStdString());
    QObject::connect(combo, &QComboBox::activated, &form,
                     [&form, combo, closeUp] { form.RaiseHandler(combo, closeUp); });
    layout->addWidget(combo, row + 1, column);
    TAdvEdit *edit = field<TAdvEdit>(panel, n.OptionEdit + QString::number(i));
    if (!cellar) form.BindKeys(edit);
    edit->hide();
    auto *picker = named<QDateEdit>(panel, n.Picker + QString::number(i));
    picker->hide();
    layout->addWidget(edit, row + 1, column + 1);
  }
  // The search bar under the fields.
  auto *search = new QHBoxLayout;
  auto *searchEdit = field<QLineEdit>(panel, n.Search);
  form.BindKeyPress(searchEdit, intern((n.Search + "KeyPress").toStdString()));
  if (!n.Cellar) form.BindKeyUp(searchEdit, "sFieldAddWineSearchKeyUp");
  search->addWidget(searchEdit);
  search->addWidget(button(form, panel, n.SearchButton, "Search",
                           intern((n.SearchButton + "Click").toStdString())));
  search->addWidget(button(form, panel, n.SearchAllButton, n.SearchAllCaption,
                           intern((n.SearchAllButton + "Click").toStdString())));
  search->addWidget(button(form, panel, n.ClearButton, "Clear Search", "SpeedButtonClearAllClick"));
  layout->addLayout(search, 11, 0, 1, 6);
  // The notes pages and the label image.
  auto *notes = named<QTabWidget>(panel, n.NotesPages);
  const QStringList memos =
      cellar ? QStringList{"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo",
                           "CellarVarietalNotes",     "sCellarNotes1",
                           "sCellarNotes2",           "MemoCellarLog"}
             : QStringList{"AddWineWineryDetails", "AddWineWinemakerNotes", "AddWineVarietalNotes",
                           "AddWineNotes1", "AddWineNotes2"};
  const QStringList tabs{"Winery Details", "Winemaker Notes", "Varietal Notes",
                         "User Notes 1",   "User Notes 2",    "Log"};
  // The details, the winemaker notes and the user's notes act on a clicked
  // link and open the rich-edit popup.
  const QStringList linkMemos =
      cellar ? QStringList{"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo", "sCellarNotes1",
                           "sCellarNotes2"}
             : QStringList{"AddWineWineryDetails", "AddWineWinemakerNotes", "AddWineNotes1",
                           "AddWineNotes2"};
  // A key in a Cellar memo marks the record as changed.
  const QStringList keyMemos{"CellarWineryDetailsMemo", "CellarWinemakerNotesMemo", "sCellarNotes1",
                             "sCellarNotes2"};
  for (int i = 0; i < memos.size(); ++i) {
    auto *memo = named<QTextEdit>(notes, memos[i]);
    memo->setAcceptRichText(false);
    if (linkMemos.contains(memos[i])) form.BindRichEdit(memo);
    if (memos[i] == "AddWineWineryDetails") form.BindExit(memo, "AddWineWineryDetailsExit");
    if (keyMemos.contains(memos[i])) form.BindKeyPress(memo, "sCellarNotesKeyDown");
    notes->addTab(memo, tabs[i]);
  }
  QObject::connect(notes, &QTabWidget::currentChanged, &form, [&form, notes, cellar] {
    form.RaiseHandler(notes, cellar ? "CellarNotesPagesChange" : "AddWineNotesPagesChange");
  });
  auto *image = named<QLabel>(panel, n.LabelImage);
  image->setMinimumSize(54, 72);
  form.BindMouseDown(image, intern((n.LabelImage + "MouseDown").toStdString()));
  outer->addWidget(fields);
  outer->addWidget(notes, 1);
  outer->addWidget(image);
  return panel;
}

QWidget *buildWinePage(TMainForm &form, const TPageNames &n, QWidget *&panel, TGridViewWidget *&g) {
  auto *page = named<QWidget>(nullptr, n.Page);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = named<QSplitter>(page, n.Cellar ? "CellarSplitter" : "AddWineSplitter");
  splitter->setOrientation(Qt::Vertical);
  panel = buildDetailPanel(form, n, splitter);
  g = grid(splitter, n.Grid);
  splitter->addWidget(panel);
  splitter->addWidget(g);
  layout->addWidget(splitter);
  return page;
}

// A browser tab shows the local start page it is handed. Its links are not
// followed inside the tab: they go to the program's address opener, which
// refuses what it may not open and shows the rest in the user's browser.
QWidget *browserPage(const QString &pageName, const QString &browserName) {
  auto *page = named<QWidget>(nullptr, pageName);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *browser = named<QTextBrowser>(page, browserName);
  browser->setOpenLinks(false);
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                   [](const QUrl &url) { UtilOpenUrl(QStringToAnsi(url.toString())); });
  layout->addWidget(browser);
  return page;
}

}  // namespace

void MainBuildPages(TMainForm &form, QTabWidget &pages) {
  pages.addTab(buildSearchPage(form), "Search for a Wine");
  TPageNames cellar{"TabSheetCellar",          "PanelCellarDetails",
                    "sCellarOption",           "sCellarOptionEdit",
                    "CellarDateTimePicker",    "CellarNotesPages",
                    "StringGridCellarWines",   "sFieldCellarSearch",
                    "ButtonCellarSearch",      "ButtonCellarSearchAll",
                    "ButtonCellarClearSearch", "Search All Fields",
                    "CellarLabelImage",        true};
  pages.addTab(buildWinePage(form, cellar, form.PanelCellarDetails, form.StringGridCellarWines),
               "The Cellar is Closed");
  TPageNames addWine{"TabSheetAddWine",          "PanelAddWineDetails",
                     "sAddWineOption",           "sAddWineOptionEdit",
                     "AddWineDateTimePicker",    "AddWineNotesPages",
                     "StringGridAddWineWines",   "sFieldAddWineSearch",
                     "ButtonAddWineSearch",      "ButtonAddWineSearchAll",
                     "ButtonAddWineClearSearch", "Search All Countries",
                     "AddWineLabelImage",        false};
  pages.addTab(buildWinePage(form, addWine, form.PanelAddWineDetails, form.StringGridAddWineWines),
               "Add Wine");
  pages.addTab(browserPage("TabSheetWineryBrowser", "WineryBrowser"), "Winery Website");
  pages.addTab(browserPage("TabSheetSearchResults", "SearchBrowser"), "Web Search");
}
