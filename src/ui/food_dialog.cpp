/*
 * Shows a modal window where the user combines a food, a preparation style and a wine style, and
 * passes each new combination on to FoodApplyMatch. A click on a food first resets and refills the
 * styles; clicks on the other choices apply the match directly. The choices are read from the
 * captions of the buttons that are down, so the captions serve as lookup keys as well as labels.
 * One form is kept between uses, and FoodShow brings its styles and the match up to date before
 * running it.
 */
#include "ui/food_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/commands/food_apply.h"
#include "core/storage/wine_clipboard.h"
#include "platform/ansi_text.h"

namespace {

// Pairs of object name and caption, in the order shown. The first entry is down when the form is
// made, and the caption is what goes to the matching, so rewording one changes the lookup.
constexpr const char *kFoods[][2] = {
    {"FoodSpeedButtonBeef", "Beef"}, {"SpeedButton2", "Chicken"},     {"SpeedButton3", "Fish"},
    {"SpeedButton4", "Lamb"},        {"SpeedButton5", "Pasta"},       {"SpeedButton1", "Pizza"},
    {"SpeedButton6", "Pork"},        {"SpeedButton9", "Seafood"},     {"SpeedButton7", "Turkey"},
    {"SpeedButton8", "Veal"},        {"SpeedButton10", "Vegetarian"},
};
constexpr const char *kWineStyles[][2] = {
    {"FoodButtonFoodstyleAll", "All Wines"},       {"FoodButtonFoodstyleRed", "Red"},
    {"FoodButtonFoodstyleWhite", "White"},         {"FoodButtonFoodstyleBlush", "Rose or Blush"},
    {"FoodButtonFoodstyleSparkling", "Sparkling"}, {"FoodButtonFoodstyleOther", "Other"},
};

// The parent must already have a layout, as makeGroup gives it, because the button is added to it.
// A QButtonGroup is exclusive by default, so pressing one of its buttons releases the one that was
// down.
QToolButton *makeButton(QWidget *parent, QButtonGroup *group, const QString &name,
                        const QString &caption) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  group->addButton(button);
  parent->layout()->addWidget(button);
  return button;
}

QGroupBox *makeGroup(QWidget *parent, const char *name, const char *caption) {
  auto *group = new QGroupBox(QString::fromLatin1(caption), parent);
  group->setObjectName(name);
  new QVBoxLayout(group);
  return group;
}

// Gives an empty string when no button of the group is down.
std::string downCaption(const QButtonGroup *group) {
  const QAbstractButton *down = group->checkedButton();
  return down == nullptr ? std::string() : QStringToAnsi(down->text());
}

// The pointer clears itself when the form is deleted, by which FoodForm knows that it has to make
// a new one.
QPointer<TfMatchFood> &formPointer() {
  static QPointer<TfMatchFood> form;
  return form;
}

}  // namespace

// ---- TSpeedButtonMultiline ----

TSpeedButtonMultiline::TSpeedButtonMultiline(QWidget *parent) : QToolButton(parent) {
  m_caption = text();
}

void TSpeedButtonMultiline::SetCaption(const QString &caption) {
  if (caption == m_caption) return;
  // Holds the caption with its wrap characters still in it; the button's own text is the wrapped
  // form, so the two can differ.
  m_caption = caption;
  rewrap();
}

void TSpeedButtonMultiline::SetWordWrapChar(QChar wrapChar) {
  if (wrapChar == m_wrapChar) return;
  // A null character switches wrapping off and puts the wrap character back to a space. Any other
  // character only replaces the old one: wrapping still has to be switched on through SetWordWrap.
  if (wrapChar.isNull()) {
    m_wrapChar = QLatin1Char(' ');
    m_wordWrap = false;
  } else {
    m_wrapChar = wrapChar;
  }
  rewrap();
}

void TSpeedButtonMultiline::SetWordWrap(bool wordWrap) {
  if (wordWrap == m_wordWrap) return;
  m_wordWrap = wordWrap;
  rewrap();
}

void TSpeedButtonMultiline::resizeEvent(QResizeEvent *event) {
  QToolButton::resizeEvent(event);
  rewrap();
}

void TSpeedButtonMultiline::rewrap() {
  // Starts from the stored caption each time, because the wrap characters are gone from the shown
  // text. "Suggest~Alternate~Wines" with '~' becomes three lines, and switching wrapping off
  // brings the caption back whole. An unchanged text is not set again, which spares a new layout
  // pass on each resize.
  QString shown = m_caption;
  if (m_wordWrap) shown.replace(m_wrapChar, QLatin1Char('\n'));
  if (shown != text()) setText(shown);
}

// ---- TfMatchFood ----

TfMatchFood::TfMatchFood(QWidget *parent) : QDialog(parent) {
  setObjectName("fMatchFood");
  setWindowTitle(QStringLiteral("Match Food with Wine"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(595, 420);

  FoodGroupBoxFood = makeGroup(this, "FoodGroupBoxFood", "Food");
  FoodGroupBoxFoodStyle = makeGroup(this, "FoodGroupBoxFoodStyle", "Food Preparation or Style");
  RetailGroupBoxMatchFoodType = makeGroup(this, "RetailGroupBoxMatchFoodType", "Wine Style");
  m_foods = new QButtonGroup(this);
  m_styles = new QButtonGroup(this);
  m_wineStyles = new QButtonGroup(this);

  for (const auto &[name, caption] : kFoods) {
    QToolButton *button = makeButton(FoodGroupBoxFood, m_foods, QString::fromLatin1(name),
                                     QString::fromLatin1(caption));
    connect(button, &QToolButton::clicked, this, &TfMatchFood::FoodSpeedButtonBeefClick);
    FoodButtons.push_back(button);
  }
  for (int slot = 1; slot <= kStyleSlots; ++slot) {
    QToolButton *button = makeButton(FoodGroupBoxFoodStyle, m_styles,
                                     QStringLiteral("FoodstyleButton%1").arg(slot), QString());
    // The tooltip also stores the slot number: FoodFillStyleButtons reads it back to find the
    // button's caption. With a text that is not a number there, the button would be skipped.
    button->setToolTip(QString::number(slot));
    connect(button, &QToolButton::clicked, this, &TfMatchFood::FoodSuggestWinesClick);
    StyleButtons.push_back(button);
  }
  qobject_cast<QVBoxLayout *>(FoodGroupBoxFoodStyle->layout())->addStretch();
  for (const auto &[name, caption] : kWineStyles) {
    QToolButton *button = makeButton(RetailGroupBoxMatchFoodType, m_wineStyles,
                                     QString::fromLatin1(name), QString::fromLatin1(caption));
    connect(button, &QToolButton::clicked, this, &TfMatchFood::FoodSuggestWinesClick);
    WineStyleButtons.push_back(button);
  }

  // Belongs to none of the button groups, so it switches on and off independently of the other
  // choices.
  FoodSpeedButtonSuggestAlternateWines = new TSpeedButtonMultiline(this);
  FoodSpeedButtonSuggestAlternateWines->setObjectName("FoodSpeedButtonSuggestAlternateWines");
  FoodSpeedButtonSuggestAlternateWines->setCheckable(true);
  FoodSpeedButtonSuggestAlternateWines->SetWordWrapChar(QLatin1Char('~'));
  FoodSpeedButtonSuggestAlternateWines->SetWordWrap(true);
  FoodSpeedButtonSuggestAlternateWines->SetCaption(QStringLiteral("Suggest~Alternate~Wines"));
  QFont bold = FoodSpeedButtonSuggestAlternateWines->font();
  bold.setBold(true);
  FoodSpeedButtonSuggestAlternateWines->setFont(bold);
  FoodSpeedButtonSuggestAlternateWines->setMinimumSize(110, 70);
  connect(FoodSpeedButtonSuggestAlternateWines, &QToolButton::clicked, this,
          &TfMatchFood::FoodSuggestWinesClick);
  qobject_cast<QVBoxLayout *>(RetailGroupBoxMatchFoodType->layout())->addStretch();

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  // One button of each group is down from the start, so there is a choice to read before the first
  // click. The style buttons have no captions yet; FoodFillStyleButtons has to run before a style
  // can be read.
  FoodButtons.front()->setChecked(true);
  StyleButtons.front()->setChecked(true);
  WineStyleButtons.front()->setChecked(true);

  auto *right = new QVBoxLayout();
  right->addWidget(RetailGroupBoxMatchFoodType, 1);
  right->addWidget(FoodSpeedButtonSuggestAlternateWines);
  right->addWidget(OKBtn);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(FoodGroupBoxFood, 1);
  layout->addWidget(FoodGroupBoxFoodStyle, 1);
  layout->addLayout(right, 1);
}

void TfMatchFood::FoodSpeedButtonBeefClick() {
  // Goes back to the first slot because the style that was down may have no caption for the new
  // food, and its hidden button would stay down. setChecked does not emit clicked, so the match is
  // applied once, by the last call here.
  StyleButtons.front()->setChecked(true);
  FoodFillStyleButtons();
  FoodSuggestWinesClick();
}

void TfMatchFood::FoodSuggestWinesClick() {
  FoodApply(FoodSpeedButtonSuggestAlternateWines->isChecked());
}

void TfMatchFood::FoodFillStyleButtons() {
  const std::vector<std::string> captions =
      FoodStyleCaptions(downCaption(m_foods), static_cast<int>(StyleButtons.size()));
  for (QToolButton *button : StyleButtons) {
    const int slot = button->toolTip().toInt();
    // Slots count from 1 and captions from 0, so slot 3 takes captions[2]. A button whose slot is
    // out of range keeps its text and visibility.
    if (slot <= 0 || slot > static_cast<int>(captions.size())) continue;
    const std::string &caption = captions[static_cast<size_t>(slot - 1)];
    button->setText(AnsiToQString(caption));
    // A food with fewer styles than slots leaves the remaining captions empty, and their buttons
    // disappear until a food that uses them is picked.
    button->setVisible(!caption.empty());
  }
}

void TfMatchFood::FoodApply(bool showAlternates) {
  // One wine style is down at a time, so its bits are the mask.
  const int mask = FoodWineStyleMask(downCaption(m_wineStyles));
  FoodApplyMatch(downCaption(m_foods), downCaption(m_styles), mask, showAlternates);
}

TfMatchFood &FoodForm() {
  QPointer<TfMatchFood> &form = formPointer();
  // Made without a parent, so the form lives until FoodFormReset deletes it.
  if (form.isNull()) form = new TfMatchFood();
  return *form;
}

// Deleting is harmless when no form was made. References obtained from FoodForm are invalid
// afterwards, and the next call starts with a new form and its first buttons down.
void FoodFormReset() { delete formPointer().data(); }

void FoodShow() {
  IOCellarClipboardModeOff();
  TfMatchFood &form = FoodForm();
  // A kept form still has the buttons of its last use down. The captions come first, since the
  // match reads the style's caption; the match is then applied before exec, so the result agrees
  // with the buttons as soon as the window opens.
  form.FoodFillStyleButtons();
  form.FoodApply(form.FoodSpeedButtonSuggestAlternateWines->isChecked());
  form.exec();
}
