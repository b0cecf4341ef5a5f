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
#include <QScrollArea>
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
#include "core/text/wine_type.h"
#include "platform/ansi_text.h"
#include "ui/grid_view_widget.h"
#include "ui/lookup_edit.h"
#include "ui/main_window.h"
#include "ui/number_boxes.h"
#include "ui/page_display.h"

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

// Widths from the window font: a field is as wide as the characters it
// usually holds, and grows with the window from there.
constexpr int kNameChars = 12;
constexpr int kNumberChars = 4;
constexpr int kCodeChars = 9;

int charsWide(const QWidget *w, int chars) {
  return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars;
}

template <typename W>
W *field(QWidget *parent, const QString &name, int chars = kNumberChars) {
  W *w = named<W>(parent, name);
  w->setMinimumWidth(charsWide(w, chars));
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return w;
}

QPushButton *button(TMainForm &form, QWidget *parent, const QString &name, const QString &caption,
                    const char *handler) {
  auto *b = named<QPushButton>(parent, name);
  b->setText(caption);
  form.BindClick(b, handler);
  return b;
}

// A button as narrow as its caption: the style's wider least width would push
// a row of them past the panel.
QPushButton *compact(QPushButton *b) {
  const QFontMetrics metrics = b->fontMetrics();
  b->setMinimumWidth(metrics.horizontalAdvance(b->text()) + 2 * metrics.averageCharWidth());
  return b;
}

QLineEdit *keyEdit(TMainForm &form, QWidget *parent, const QString &name, int chars) {
  auto *e = field<QLineEdit>(parent, name, chars);
  form.BindKeys(e);
  return e;
}

QComboBox *keyCombo(TMainForm &form, QWidget *parent, const QString &name, int chars) {
  auto *c = field<QComboBox>(parent, name, chars);
  c->setEditable(true);
  c->setMinimumContentsLength(chars);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  form.BindKeys(c);
  return c;
}

// A caption above its field, as one cell of a row of fields.
QWidget *captioned(QWidget *parent, QLabel *caption, QWidget *fieldWidget) {
  auto *cell = new QWidget(parent);
  auto *layout = new QVBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  caption->setParent(cell);
  fieldWidget->setParent(cell);
  layout->addWidget(caption);
  layout->addWidget(fieldWidget);
  cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return cell;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text) {
  auto *label = named<QLabel>(parent, name);
  label->setText(text);
  return label;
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
  // The wines' columns take the width the page gives the grid.
  g->setFillWidth(true);
  return g;
}

QWidget *buildSearchPage(TMainForm &form) {
  auto *page = named<QWidget>(nullptr, "TabSheetSearch");
  auto *layout = new QVBoxLayout(page);
  auto *searchFor = named<QLineEdit>(page, "SearchFor");
  searchFor->setPlaceholderText("Type a winery, label, variety, barcode or tag");
  form.BindKeyPress(searchFor, "SearchForKeyPress");
  layout->addWidget(searchFor);
  // Two rows of buttons: the cellar's searches, then the wine guide's.
  auto *rows = new QGridLayout;
  rows->addWidget(
      button(form, page, "ButtonSearchCellar", "Search Cellar", "ButtonSearchCellarClick"), 0, 0);
  rows->addWidget(button(form, page, "ButtonSearchCellarAll", "Search All Fields in Cellar",
                         "ButtonSearchCellarAllClick"),
                  0, 1);
  rows->addWidget(
      button(form, page, "ButtonSearchCountry", "Search This Country", "ButtonSearchCountryClick"),
      1, 0);
  rows->addWidget(button(form, page, "ButtonSearchAllCountries", "Search All Countries",
                         "ButtonSearchAllCountriesClick"),
                  1, 1);
  rows->addWidget(button(form, page, "ButtonSearchSelectCountry", "Select Country",
                         "ButtonSearchSelectCountryClick"),
                  1, 2);
  layout->addLayout(rows);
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

// The row of names: winery, label, variety, then region and country.
void addNameFields(TMainForm &form, const TPageNames &n, QWidget *fields, QGridLayout *grid) {
  const bool cellar = n.Cellar;
  const QStringList names =
      cellar ? QStringList{"sFieldCellarWinery", "sFieldCellarlabel", "sFieldCellarvariety",
                           "sFieldCellarRegion", "sFieldCellarCountry"}
             : QStringList{"sAddWineWinery", "sAddWineLabel", "sAddWineVariety", "sAddWineRegion",
                           "sAddWineCountry"};
  const QStringList captions{"Winery", "Label", "Variety", "Region", "Country"};
  // Winery, label and variety share the first row; region and country the
  // second, beside the tag and barcode boxes.
  const int places[][3] = {{0, 0, 4}, {0, 4, 4}, {0, 8, 4}, {1, 0, 4}, {1, 4, 3}};
  for (int i = 0; i < names.size(); ++i) {
    QString labelName = names[i] + "Label";
    if (i == 3) labelName = cellar ? "sCellarRegionLabel" : "LabelRefRegion";
    QLabel *label = caption(fields, labelName, captions[i]);
    if (i == 3)
      form.BindMouseDown(label, cellar ? "sCellarRegionLabelClick" : "LabelRefRegionClick");
    QComboBox *combo = keyCombo(form, fields, names[i], i < 3 ? kNameChars : kCodeChars);
    if (!cellar && i < 4) {
      QObject::connect(combo, &QComboBox::activated, &form,
                       [&form, combo] { form.RaiseHandler(combo, "AddWineComboCloseUp"); });
    }
    if (!cellar && i == 0) form.BindKeyPress(combo, "sAddWineWineryKeyPress");
    if (!cellar && i == 4) bindComboEvents(form, combo, "sAddWineCountry");
    grid->addWidget(captioned(fields, label, combo), places[i][0], places[i][1], 1, places[i][2]);
  }
}

// A number box with the spin buttons beside it; the field events put the
// buttons in the holder.
QWidget *spinHolder(QWidget *parent, QLineEdit *box) {
  auto *holder = named<QWidget>(parent, box->objectName() + "Holder");
  auto *layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  box->setParent(holder);
  layout->addWidget(box, 1);
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return holder;
}

// The years, ratings, value and quantities, then the tag and the barcode.
void addNumberFields(TMainForm &form, const TPageNames &n, QWidget *fields, QGridLayout *grid) {
  const bool cellar = n.Cellar;
  struct TNumber {
    const char *Name;
    const char *Caption;
    const char *CaptionName;  // nullptr: the field's name + "Caption"
  };
  const std::vector<TNumber> numbers =
      cellar ? std::vector<TNumber>{{"sCellarVintage", "Vintage", nullptr},
                                    {"sCellarBestAt", "Peak", nullptr},
                                    {"sCellarValue", "Value", nullptr},
                                    {"sCellarVR", "Merit", "LabelCellMerit"},
                                    {"sCellarAlc", "Alc %", nullptr},
                                    {"sCellarBottles", "Bottles", nullptr},
                                    {"sCellarCases", "Cases", nullptr},
                                    {"sCellarTotal", "Total", nullptr}}
             : std::vector<TNumber>{{"sAddWineVintage", "Vintage", nullptr},
                                    {"sAddWineBestAt", "Peak", "LabelAddwinePeak"},
                                    {"sAddWineValue", "Value Guide", "LabelAddwineValue"},
                                    {"sAddWineMerit", "Merit", "LabelAddwineMerit"},
                                    {"sAddWineAlc", "Alc %", nullptr},
                                    {"sAddWineBottles", "Bottles", nullptr},
                                    {"sAddWineCases", "Cases", nullptr},
                                    {"sAddWineTotal", "Total", nullptr}};
  // Leaving a quantity recomputes bottles, cases and total; leaving a year
  // checks it (and on the Add Wine page completes it).
  const QStringList exitFields{
      "sCellarBottles", "sCellarCases",    "sCellarTotal",   "sAddWineBottles", "sAddWineCases",
      "sAddWineTotal",  "sAddWineVintage", "sAddWineBestAt", "sCellarVintage",  "sCellarBestAt"};
  auto *row = new QHBoxLayout;
  row->setSpacing(grid->horizontalSpacing());
  for (const TNumber &number : numbers) {
    const QString name = number.Name;
    QLabel *label =
        caption(fields, number.CaptionName ? QString(number.CaptionName) : name + "Caption",
                number.Caption);
    if (name == "sCellarVR" || name == "sAddWineMerit")
      form.BindMouseDown(label, "LabelRatingOrMeritClick");
    QLineEdit *edit = keyEdit(form, fields, name, kNumberChars);
    edit->setValidator(MainNumberValidator(edit, name));
    MainSayRefusedTyping(edit, name, [caption = std::string(number.Caption)] { return caption; });
    if (exitFields.contains(name)) form.BindExit(edit, intern((name + "Exit").toStdString()));
    row->addWidget(captioned(fields, label, spinHolder(fields, edit)));
  }
  grid->addLayout(row, 2, 0, 1, 12);
  // The tag and the barcode finish the row of region and country.
  QComboBox *tagBox = nullptr;
  if (cellar) {
    auto *tag = new TTagCombo(form, fields);
    tag->setObjectName("sCellarTag");
    tag->setMinimumWidth(charsWide(tag, kNumberChars));
    tag->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tag->setEditable(true);
    form.BindKeys(tag);
    QObject::connect(tag, &QComboBox::currentTextChanged, &form,
                     [&form, tag] { form.RaiseHandler(tag, "sCellarTagChange"); });
    tagBox = tag;
    grid->addWidget(captioned(fields, caption(fields, "sCellarTagCaption", "Tag"), tag), 1, 7, 1,
                    2);
  }
  const QString barcode = cellar ? "sCellarBarcode" : "sAddwineBarcode";
  QLineEdit *code = keyEdit(form, fields, barcode, kCodeChars + 4);
  grid->addWidget(captioned(fields, caption(fields, barcode + "Caption", "Barcode"), code), 1,
                  cellar ? 9 : 7, 1, cellar ? 3 : 5);
  (void)tagBox;
}

// The wine-type buttons, the consensus and maturity, and barcode scanning.
void addTypeRow(TMainForm &form, const TPageNames &n, QWidget *fields, QGridLayout *grid) {
  const bool cellar = n.Cellar;
  auto *types = new QHBoxLayout;
  types->setSpacing(2);
  for (const TWineTypeButton &typeOf : kWineTypeButtons) {
    const QString type = QString::fromLatin1(typeOf.Word);
    const QString name = (cellar ? "ButtonCellar" : "ButtonAddWine") + type;
    QPushButton *typeButton = nullptr;
    if (cellar) {
      typeButton =
          button(form, fields, name, type, intern(("ButtonCellar" + type + "Click").toStdString()));
    } else {
      typeButton = named<QPushButton>(fields, name);
      typeButton->setText(type);
      // One type at a time, before the page is read from the buttons: the
      // clicked button stays down, also when it was down already.
      QObject::connect(typeButton, &QPushButton::clicked, &form,
                       [&form, typeButton, bit = typeOf.Bit] {
                         MainSetAddWineTypeButtons(bit);
                         form.RaiseHandler(typeButton, "ButtonAddWineRWSFClick");
                       });
    }
    compact(typeButton);
    // A type button stays down while its type is chosen; the page is read from it.
    typeButton->setCheckable(true);
    types->addWidget(typeButton);
  }
  types->addWidget(
      compact(button(form, fields, cellar ? "ButtonCellarConsensus" : "ButtonAddwineConsensus",
                     "Consensus", "ButtonConsensusClick")));
  auto *maturity = named<QLabel>(fields, cellar ? "LblCellarWineAge" : "LblAddWineWineAge");
  maturity->setText("Wine Maturity");
  maturity->setAlignment(Qt::AlignCenter);
  maturity->setMinimumWidth(maturity->fontMetrics().horizontalAdvance(" Wine Maturity "));
  maturity->setFrameShape(QFrame::StyledPanel);
  form.BindMouseDown(maturity, "MaturityCurveGraph1Click");
  types->addWidget(maturity, 1);
  // Shown only beside a maturity word: a wine without one has no curve. Its
  // place is kept while it is hidden, so the fields keep their width when a
  // wine is shown.
  QWidget *curve =
      compact(button(form, fields, cellar ? "CellarButtonMaturity" : "ButtonAddwineMaturity",
                     "Curve", "MaturityCurveGraph1Click"));
  QSizePolicy kept = curve->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  curve->setSizePolicy(kept);
  types->addWidget(curve);
  // Barcode scanning.
  const QStringList scans = cellar ? QStringList{"CellarBarcodeImage", "CellarBarcodeButton"}
                                   : QStringList{"AddWineBarcodeImage"};
  for (int i = 0; i < scans.size(); ++i) {
    auto *scan = named<QLabel>(fields, scans[i]);
    scan->setText(i == 0 ? "Scan" : "Scan Tag");
    scan->setFrameShape(QFrame::StyledPanel);
    scan->setCursor(Qt::PointingHandCursor);
    form.BindMouseDown(scan, scans[i] == "CellarBarcodeButton"
                                 ? "Image2Click"
                                 : intern((scans[i] + "Click").toStdString()));
    types->addWidget(scan);
  }
  grid->addLayout(types, 3, 0, 1, 12);
}

// The twelve option slots, four to a row in slot order: each a caption over
// its drop-down or edit, with the date picker beside it for date fields.
void addOptionSlots(TMainForm &form, const TPageNames &n, QWidget *fields, QGridLayout *grid) {
  const bool cellar = n.Cellar;
  constexpr int kSlotsPerRow = 4;
  constexpr int kFirstSlotRow = 4;
  for (int i = 0; i < kMainOptionSlots; ++i) {
    const QString number = QString::number(i);
    QLabel *label =
        caption(fields, n.Option + number + "Label", "Option " + QString::number(i + 1));
    form.BindMouseDown(label, intern((n.Option + number + "LabelClick").toStdString()));
    auto *holder = named<QWidget>(fields, n.Option + number + "Holder");
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QComboBox *combo = keyCombo(form, holder, n.Option + number, kNumberChars);
    const char *closeUp = intern((n.Option + number + "CloseUp").toStdString());
    QObject::connect(combo, &QComboBox::activated, &form,
                     [&form, combo, closeUp] { form.RaiseHandler(combo, closeUp); });
    TAdvEdit *edit = field<TAdvEdit>(holder, n.OptionEdit + number);
    if (!cellar) form.BindKeys(edit);
    edit->hide();
    // The date picker is the calendar button beside the slot's text, which
    // holds the date as the page writes it; its own copy of the date is not
    // shown twice.
    auto *picker = named<QDateEdit>(holder, n.Picker + number);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("d MMM yyyy");
    picker->setFixedWidth(picker->sizeHint().height() * 5 / 4);
    QPalette quiet = picker->palette();
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::HighlightedText, QPalette::Highlight})
      quiet.setColor(role, Qt::transparent);
    picker->setPalette(quiet);
    picker->hide();
    row->addWidget(combo, 1);
    row->addWidget(edit, 1);
    row->addWidget(picker);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(captioned(fields, label, holder), kFirstSlotRow + i / kSlotsPerRow,
                    (i % kSlotsPerRow) * 3, 1, 3);
  }
}

// The search box and its buttons above the notes pages.
QWidget *buildSearchBar(TMainForm &form, const TPageNames &n, QWidget *parent) {
  auto *bar = named<QWidget>(parent, n.Search + "Bar");
  auto *layout = new QGridLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto *searchEdit = field<QLineEdit>(bar, n.Search, kNameChars);
  searchEdit->setPlaceholderText(n.Cellar ? "Search the cellar: a word, a barcode or a tag"
                                          : "Search the wine guide: a word or a barcode");
  form.BindKeyPress(searchEdit, intern((n.Search + "KeyPress").toStdString()));
  if (!n.Cellar) form.BindKeyUp(searchEdit, "sFieldAddWineSearchKeyUp");
  layout->addWidget(searchEdit, 0, 0, 1, 3);
  const char *search = intern((n.SearchButton + "Click").toStdString());
  const char *searchAll = intern((n.SearchAllButton + "Click").toStdString());
  layout->addWidget(compact(button(form, bar, n.SearchButton, "Search", search)), 1, 0);
  layout->addWidget(compact(button(form, bar, n.SearchAllButton, n.SearchAllCaption, searchAll)), 1,
                    1);
  layout->addWidget(
      compact(button(form, bar, n.ClearButton, "Clear Search", "SpeedButtonClearAllClick")), 1, 2);
  bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return bar;
}

QTabWidget *buildNotesPages(TMainForm &form, const TPageNames &n, QWidget *parent) {
  const bool cellar = n.Cellar;
  auto *notes = named<QTabWidget>(parent, n.NotesPages);
  // Every tab stays in view: where the panel is too narrow for their whole
  // captions they are shortened, rather than hidden behind scroll arrows.
  notes->setUsesScrollButtons(false);
  notes->setElideMode(Qt::ElideRight);
  notes->setDocumentMode(true);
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
  return notes;
}

QWidget *buildDetailPanel(TMainForm &form, const TPageNames &n, QWidget *parent) {
  auto *panel = named<QWidget>(parent, n.Panel);
  // The fields on the left, the search bar and the notes pages beside them,
  // the label image at the right.
  auto *outer = new QHBoxLayout(panel);
  outer->setContentsMargins(4, 4, 4, 4);
  // The fields scroll rather than crowd when the splitter makes the panel
  // lower than they are.
  auto *scroll = named<QScrollArea>(panel, n.Panel + "Scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto *fields = named<QWidget>(scroll, n.Panel + "Fields");
  auto *grid = new QGridLayout(fields);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  for (int column = 0; column < 12; ++column) grid->setColumnStretch(column, 1);
  addNameFields(form, n, fields, grid);
  addNumberFields(form, n, fields, grid);
  addTypeRow(form, n, fields, grid);
  addOptionSlots(form, n, fields, grid);
  grid->setRowStretch(grid->rowCount(), 1);
  scroll->setWidget(fields);
  auto *side = named<QWidget>(panel, n.Panel + "Side");
  auto *sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->setSpacing(2);
  sideLayout->addWidget(buildSearchBar(form, n, side));
  sideLayout->addWidget(buildNotesPages(form, n, side), 1);
  auto *image = named<QLabel>(panel, n.LabelImage);
  image->setMinimumSize(1, 1);
  image->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  form.BindMouseDown(image, intern((n.LabelImage + "MouseDown").toStdString()));
  outer->addWidget(scroll, 3);
  outer->addWidget(side, 2);
  outer->addWidget(image);
  return panel;
}

QWidget *buildWinePage(TMainForm &form, const TPageNames &n, QWidget *&panel, TGridViewWidget *&g) {
  auto *page = named<QWidget>(nullptr, n.Page);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = named<QSplitter>(page, n.Cellar ? "CellarSplitter" : "AddWineSplitter");
  splitter->setOrientation(Qt::Vertical);
  splitter->setChildrenCollapsible(false);
  panel = buildDetailPanel(form, n, splitter);
  g = grid(splitter, n.Grid);
  splitter->addWidget(panel);
  splitter->addWidget(g);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter);
  return page;
}

// A browser tab: the address it stands for, a button that opens it in the
// desktop's browser, and the local start page it was handed. Links in the
// page are not followed inside the tab: they go to the program's address
// opener, which refuses what it may not open and shows the rest in the
// user's browser.
QWidget *browserPage(TMainForm &form, const QString &pageName, const QString &browserName) {
  auto *page = named<QWidget>(nullptr, pageName);
  auto *layout = new QVBoxLayout(page);
  auto *top = new QHBoxLayout;
  auto *address = named<QLabel>(page, browserName + "Address");
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  address->setWordWrap(true);
  address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  top->addWidget(address, 1);
  QPushButton *open = button(form, page, browserName + "Open", "Open in Browser",
                             intern((browserName + "OpenClick").toStdString()));
  open->setEnabled(false);
  top->addWidget(open);
  layout->addLayout(top);
  auto *browser = named<QTextBrowser>(page, browserName);
  browser->setOpenLinks(false);
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                   [](const QUrl &url) { UtilOpenUrl(QStringToAnsi(url.toString())); });
  layout->addWidget(browser, 1);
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
  pages.addTab(browserPage(form, "TabSheetWineryBrowser", "WineryBrowser"), "Winery Website");
  pages.addTab(browserPage(form, "TabSheetSearchResults", "SearchBrowser"), "Web Search");
}
