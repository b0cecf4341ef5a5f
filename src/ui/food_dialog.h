#pragma once
// The food and wine matching dialog, TfMatchFood: a food, its preparation and a
// wine style, each a group of buttons of which one is down, and a toggle for
// alternate wines. Every click narrows the wine list of the current page at
// once; the match stays in force when the dialog closes. The form lives for
// the whole run, so its buttons keep their state between uses.

#include <QDialog>
#include <QToolButton>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;

// A tool button whose caption breaks into lines at a wrap character.
class TSpeedButtonMultiline : public QToolButton {
  Q_OBJECT

 public:
  explicit TSpeedButtonMultiline(QWidget *parent = nullptr);

  QString Caption() const { return m_caption; }
  void SetCaption(const QString &caption);
  QChar WordWrapChar() const { return m_wrapChar; }
  // A NUL character is kept as a blank and switches the wrap off.
  void SetWordWrapChar(QChar wrapChar);
  bool WordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wordWrap);

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rewrap();
  QString m_caption;
  QChar m_wrapChar = QLatin1Char(' ');
  bool m_wordWrap = false;
};

class TfMatchFood : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStyleSlots = 14;

  explicit TfMatchFood(QWidget *parent = nullptr);

  QGroupBox *FoodGroupBoxFood;
  QGroupBox *FoodGroupBoxFoodStyle;
  QGroupBox *RetailGroupBoxMatchFoodType;
  std::vector<QToolButton *> FoodButtons;   // top to bottom, "Beef" first
  std::vector<QToolButton *> StyleButtons;  // slots 1 to 14
  std::vector<QToolButton *> WineStyleButtons;
  TSpeedButtonMultiline *FoodSpeedButtonSuggestAlternateWines;
  QPushButton *OKBtn;

  // Puts preparation slot 1 down, fills the preparations and applies.
  void FoodSpeedButtonBeefClick();
  void FoodSuggestWinesClick();
  // The preparation captions of the food that is down.
  void FoodFillStyleButtons();
  // Sets the custom filter from the buttons that are down.
  void FoodApply(bool showAlternates);

 private:
  QButtonGroup *m_foods;
  QButtonGroup *m_styles;
  QButtonGroup *m_wineStyles;
};

// The run's form, made on first use.
TfMatchFood &FoodForm();
// Drops the form, so that the next use starts afresh (tests).
void FoodFormReset();
// The main window's food matching command: leaves the clipboard mode, fills the
// preparations, applies and shows the form modally.
void FoodShow();
