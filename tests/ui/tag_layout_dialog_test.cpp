#include "ui/tag_layout_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <set>
#include <string>

#include "core/commands/cellar_world_fixture.h"
#include "core/commands/field_select.h"
#include "core/commands/file_dialog.h"
#include "core/commands/report_engine.h"
#include "core/commands/tag_layout.h"
#include "core/model/cellar_field_access.h"
#include "core/model/field_ids.h"
#include "core/model/packed_record.h"
#include "core/storage/tag_templates.h"
#include "core/text/csv_codec.h"
#include "core/text/message_test_fixture.h"
#include "core/text/number_routines.h"
#include "ui/barcode_controls.h"
#include "ui/on_screen.h"
#include "ui/pdf_words.h"
#include "ui/report_painter.h"
#include "ui/when_shown.h"
#include "ui/window_side.h"

namespace {

// A tag template of the given setup and fields, in millimetres unless the
// setup says otherwise.
std::string tagTemplate(const std::string &name, const std::string &setup,
                        const std::string &fields) {
  TRuleOrReport tmpl;
  tmpl.FromCsv(name + ",Y,,,,,---,Report Wine Tags");
  tmpl.set_sReportSetup(setup);
  tmpl.set_sReportFieldListCsv(fields);
  return tmpl.ToCsv();
}

std::string fieldOf(const std::string &definition, int index) {
  TRuleOrReport tmpl;
  tmpl.FromCsv(definition);
  return StrListItem(index, CsvSplit(tmpl.sReportFieldListCsv()));
}

// A drag with the left button held, as the mouse sends it.
void drag(QWidget *widget, QPoint from, QPoint to) {
  auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

constexpr const char kTagSetup[] = "M,72.00,54.00,0.00,0.00,0.00,24.50,3,4,0,,,Y";

// A screen of ppi pixels per inch (as QT_FONT_DPI makes one) while it lives.
class TScreenAt : public TWidgetWindow {
 public:
  explicit TScreenAt(int ppi) : m_ppi(ppi), m_before(InstallWindow(this)) {}
  ~TScreenAt() override { InstallWindow(m_before); }
  TScreenAt(const TScreenAt &) = delete;
  TScreenAt &operator=(const TScreenAt &) = delete;
  int PixelsPerInch() override { return m_ppi; }

 private:
  int m_ppi;
  TWindowInterface *m_before;
};

class TagLayoutDialogTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    StartupDone();
    Ini().IMG_DIR = Home() + "Images/";
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    Ini().sIniCellarFolder = Home() + "Cellars/";
    Ini().sIniFieldChoices = "Winery,Label,Variety,Vintage,Tag,Peak";
    Ini().sIniBarcodeFieldChoices = "Tag,Barcode";
    Ini().inisTagPageTopOffsetPrintable = "0.00";
    Ini().inisTagPageLeftOffsetPrintable = "24.50";
    Ini().inisTagPageTopOffsetAdhesive = "5.00";
    Ini().inisTagPageLeftOffsetAdhesive = "2.00";
    for (const std::string &folder : {Ini().TEMPLATE_DIR, Ini().sIniCellarFolder})
      QDir().mkpath(QString::fromStdString(folder));
  }
  // Runs the designer on the definition; the action works in it.
  bool Design(std::string &definition, std::function<void(TLabelDlg *)> action,
              const TCellar &record = BlankRecord()) {
    WhenShown<TLabelDlg>(action);
    return ShowTagLayoutDialog(record, definition, false);
  }
  static QLabel *Field(TLabelDlg *d, int index) { return d->Labels[static_cast<size_t>(index)]; }
};

// A template without a size opens as the factory tag: a panel of 54 x 72 mm
// at 96 ppi with its outline, the wine fields in square brackets when no wine
// is found, and the live barcode at the tag's foot.
TEST_F(TagLayoutDialogTest, ABlankTemplateOpensAsTheFactoryTag) {
  Ini().inisPrinterMmOrInches = "mm";
  std::string definition = "New Tags,Y,,,,,---,Report Wine Tags";
  const bool saved = Design(definition, [](TLabelDlg *d) {
    EXPECT_EQ(d->windowTitle(), "Tag Layout");
    EXPECT_EQ(d->LblPanel->size(), QSize(204, 272));
    EXPECT_EQ(d->LblTagImage->property("picture").toString(), "tagshape.jpg");
    EXPECT_TRUE(d->SpeedButtonTagOutline->isEnabled());
    EXPECT_EQ(d->SpeedButtonTagOutline->toolTip(), "Hide Tag Outline");
    EXPECT_TRUE(d->RadioMillimeters->isChecked());
    EXPECT_EQ(d->LblHeight->text(), "72.00");
    EXPECT_EQ(d->LblOffsetLeft->text(), "24.50");
    EXPECT_EQ(LblFieldCount(d->Template), 7);
    EXPECT_EQ(Field(d, 1)->text(), "[Tag]");
    EXPECT_EQ(Field(d, 4)->text(), "[Winery]");
    EXPECT_EQ(Field(d, 1)->pos(), QPoint(53, 223));
    EXPECT_TRUE(d->Barcode1->isVisible());
    EXPECT_EQ(d->Barcode1->Text(), "1234567");
    EXPECT_LE(d->Barcode1->height(), 16);
    EXPECT_EQ(d->Barcode1->x() + d->Barcode1->width() / 2, 102);
    EXPECT_EQ(d->SpeedButtonBarcode->toolTip(), "Remove Barcode of Tag");
    EXPECT_EQ(d->InsertBarcode1->text(), "Remove Barcode of Tag");
    EXPECT_TRUE(d->LblBarcodeWarning->text().isEmpty());
    // Arial is shown with its metric twin where it is not installed.
    if (QFontInfo(QFont("Arial")).family() != "Arial")
      EXPECT_TRUE(d->LblFontNote->text().contains("Arial"));
    // The position readout in the tag's unit.
    QTest::mouseMove(d->LblPanel, QPoint(96, 48));
    EXPECT_EQ(d->LabelXY->text(), "X: 25.40    Y: 12.70");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(saved);
  TRuleOrReport tmpl;
  tmpl.FromCsv(definition);
  EXPECT_EQ(tmpl.sName(), "New Tags");
  EXPECT_EQ(tmpl.sReportSetupIsTag(), "Y");
  EXPECT_EQ(tmpl.sReportType(), "Report Wine Tags");
  // The read-back gives each field its label's height and place.
  EXPECT_EQ(LblFieldItem(tmpl, 1, 4), "53");
  EXPECT_EQ(LblFieldItem(tmpl, 1, 5), "223");
  EXPECT_NE(LblFieldItem(tmpl, 1, 2), "68");
  TRuleOrReport remembered;
  remembered.FromCsv(Ini().inisTagDefaultFieldsPrintable);
  EXPECT_EQ(remembered.sReportFieldListCsv(), tmpl.sReportFieldListCsv());
  EXPECT_EQ(Ini().inisPrintTagsByDefault, "Y");
}

// Every field keeps its own width, whatever its alignment: a rebuild (a
// field added elsewhere) and the read-back leave it, and the label shows at
// least the whole text, as the tag prints it. A field past the right edge
// ends one pixel inside the tag when shown and two when read back.
TEST_F(TagLayoutDialogTest, FieldsKeepTheirWidthAndShowTheirWholeText) {
  std::string definition =
      tagTemplate("Fit", kTagSetup,
                  CsvJoin({"Winery,300,16,R,100,10,Arial,10,", "Label,178,16,L,10,40,Arial,10,",
                           "Variety,178,16,C,10,70,Arial,10,", "Vintage,60,16,R,10,100,Arial,10,",
                           "Text:A centred text,40,16,C,10,130,Arial,14,"}));
  FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                               const std::vector<std::string> &,
                               const std::string &) { return std::string("Peak"); };
  Design(definition, [](TLabelDlg *d) {
    EXPECT_EQ(Field(d, 0)->geometry().right() + 1, 204 - 1);
    EXPECT_EQ(LblFieldItem(d->Template, 0, 1), "103");
    QLabel *centred = Field(d, 4);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      EXPECT_EQ(Field(d, 1)->width(), 178);
      EXPECT_EQ(Field(d, 2)->width(), 178);
      EXPECT_EQ(Field(d, 2)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      EXPECT_EQ(Field(d, 3)->width(), 60);
      EXPECT_EQ(Field(d, 3)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
      EXPECT_GT(centred->sizeHint().width(), 40);
      EXPECT_EQ(centred->width(), centred->sizeHint().width());
      for (int field : {1, 2}) EXPECT_EQ(LblFieldItem(d->Template, field, 1), "178");
      EXPECT_EQ(LblFieldItem(d->Template, 4, 1), "40");
      // A field added elsewhere rebuilds the picture.
      if (pass == 0) d->SpeedButtonField->click();
    }
    // Moved, a field keeps its width too.
    drag(Field(d, 2), QPoint(20, 2), QPoint(20, 12));
    EXPECT_EQ(LblFieldItem(d->Template, 2, 1), "178");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(CsvItem(1, fieldOf(definition, 0)), "102");
  for (int field : {1, 2}) EXPECT_EQ(CsvItem(1, fieldOf(definition, field)), "178");
  EXPECT_EQ(CsvItem(5, fieldOf(definition, 2)), "80");
  EXPECT_EQ(CsvItem(1, fieldOf(definition, 3)), "60");
  EXPECT_EQ(CsvItem(1, fieldOf(definition, 4)), "40");
}

// The template keeps one unit, 96 pixels to the inch, whatever the screen:
// the designer shows it at the screen's scale, and what the user moves or
// types is stored in it.
TEST_F(TagLayoutDialogTest, TheTemplateKeepsOneUnitWhateverTheScreen) {
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    const TScreenAt screen(ppi);
    const auto at = [ppi](int units) { return units * ppi / 96; };
    std::string definition =
        tagTemplate("Unit", kTagSetup, CsvJoin({"Winery,100,16,L,20,30,Arial,10,"}));
    Design(definition, [&](TLabelDlg *d) {
      EXPECT_EQ(d->LblPanel->size(), QSize(at(204), at(272)));
      EXPECT_EQ(Field(d, 0)->pos(), QPoint(at(20), at(30)));
      EXPECT_EQ(Field(d, 0)->width(), at(100));
      drag(Field(d, 0), QPoint(2, 2), QPoint(2 + at(16), 2 + at(10)));
      EXPECT_EQ(LblFieldItem(d->Template, 0, 4), "36");
      EXPECT_EQ(LblFieldItem(d->Template, 0, 5), "40");
      // Lengths typed in millimetres: 12.70 mm is 48 of the template's pixels.
      answerer->AnswerInput("12.70");
      d->LastSelectedIndex = 0;
      d->Width1->trigger();
      EXPECT_EQ(answerer->Last().defaultText, "26.46");
      EXPECT_EQ(Field(d, 0)->width(), std::max(at(48), Field(d, 0)->sizeHint().width()));
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(CsvItem(1, fieldOf(definition, 0)), "48.00");
    EXPECT_EQ(CsvItem(4, fieldOf(definition, 0)), "36");
    EXPECT_EQ(CsvItem(5, fieldOf(definition, 0)), "40");
    // The factory tag's fields: the same numbers on either screen.
    std::string factory = "Factory,Y,,,,,---,Report Wine Tags";
    Ini().inisPrinterMmOrInches = "mm";
    Design(factory, [](TLabelDlg *d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
    for (int field = 1; field < 7; ++field) {
      const std::string made = fieldOf(factory, field);
      EXPECT_EQ(CsvItem(1, made) + "," + CsvItem(4, made) + "," + CsvItem(5, made),
                std::vector<std::string>({"", "111,53,223", "49,15,155", "49,140,155", "178,15,178",
                                          "178,15,193", "178,15,208"})[field]);
    }
  }
}

// The designer fits a screen smaller than its buttons on one row, every
// button in sight.
TEST_F(TagLayoutDialogTest, TheDesignerFitsTheScreen) {
  std::string definition = "Fits,Y,,,,,---,Report Wine Tags";
  bool shown = false;
  Design(definition, [&shown](TLabelDlg *d) {
    shown = true;
    ASSERT_GT(d->SpeedBar->layout()->sizeHint().width(), ScreenWorkArea(d).width());
    ExpectWholeOnScreen(d);
    // The tag whole, with no scrolling.
    const QRect panel(d->LblPanel->mapTo(d, QPoint(0, 0)), d->LblPanel->size());
    EXPECT_TRUE(d->rect().contains(panel)) << d->width() << "x" << d->height();
  });
  EXPECT_TRUE(shown);
}

// Twenty fields: the buttons that add one are off, and the canvas menu says
// why it adds none.
TEST_F(TagLayoutDialogTest, TwentyFieldsAddNoMore) {
  TStringList fields;
  for (int i = 0; i < 20; ++i) fields.Add("Winery,50,16,L,0," + std::to_string(i * 12) + ",,8,");
  std::string definition = tagTemplate("Full", kTagSetup, CsvJoin(fields));
  int asked = 0;
  FldSelectHooks().Answer = [&](TFldSelectMode, const std::string &,
                                const std::vector<std::string> &, const std::string &) {
    ++asked;
    return std::string("Label");
  };
  Design(definition, [this](TLabelDlg *d) {
    EXPECT_FALSE(d->SpeedButtonField->isEnabled());
    EXPECT_FALSE(d->SpeedButtonText->isEnabled());
    EXPECT_FALSE(d->SpeedButtonBarcode->isEnabled());
    for (QAction *insert : {d->InsertField1, d->InsertText1, d->InsertBarcode1}) {
      insert->trigger();
      EXPECT_EQ(answerer->Last().text, "Sorry, you cannot add any more fields");
    }
    EXPECT_EQ(LblFieldCount(d->Template), 20);
  });
  EXPECT_EQ(asked, 0);
}

// The wine shown: with no wine found each field shows its name in brackets;
// a "( Selected Tags )" template shows the caller's wine only.
TEST_F(TagLayoutDialogTest, TheSelectedTagsShowTheCallersWine) {
  TCellar wine = BlankRecord();
  wine.Wine.Names.sWinery = "Smith & Sons";
  std::string definition =
      tagTemplate("( Selected Tags )", kTagSetup, CsvJoin({"Winery,50,16,L,5,5,Arial,10,"}));
  Design(
      definition,
      [](TLabelDlg *d) {
        EXPECT_EQ(Field(d, 0)->text(), "Smith & Sons");
        EXPECT_FALSE(d->ButtonBack->isEnabled());
        EXPECT_FALSE(d->ButtonForward->isEnabled());
      },
      wine);
  definition = tagTemplate("Others", kTagSetup, CsvJoin({"Winery,50,16,L,5,5,Arial,10,"}));
  Design(
      definition, [](TLabelDlg *d) { EXPECT_EQ(Field(d, 0)->text(), "[Winery]"); }, wine);
}

// A label sheet's label shows no outline and its outline button is off.
TEST_F(TagLayoutDialogTest, OnlyATagsPanelShowsTheOutline) {
  std::string definition = "Labels,Y,,,,,---,Report Wine Tags";
  Design(definition, [](TLabelDlg *d) {
    d->ButtonDefaultLabel4x14->click();
    EXPECT_EQ(d->LblPanel->size(), QSize(181, 76));
    EXPECT_EQ(d->LblTagImage->property("picture").toString(), "notag.jpg");
    EXPECT_FALSE(d->SpeedButtonTagOutline->isEnabled());
    EXPECT_FALSE(d->TagMode);
    EXPECT_EQ(d->Template.sReportSetupIsLabel(), "Y");
    EXPECT_EQ(d->LblColumns->text(), "4");
    EXPECT_EQ(d->LblRows->text(), "14");
    d->ButtonDefaultTag->click();
    EXPECT_EQ(d->LblTagImage->property("picture").toString(), "tagshape.jpg");
    d->SpeedButtonTagOutline->click();
    EXPECT_EQ(d->LblTagImage->property("picture").toString(), "notag.jpg");
    EXPECT_EQ(d->SpeedButtonTagOutline->toolTip(), "Show Tag Outline");
  });
}

// Cancel hands back the definition as it came and puts the default templates
// and offsets back, whatever the designer remembered meanwhile.
TEST_F(TagLayoutDialogTest, CancelChangesNothing) {
  Ini().inisTagDefaultFieldsPrintable = "Printable";
  Ini().inisTagDefaultFieldsAdhesive = "Adhesive";
  Ini().inisTagPageLeftOffsetPrintable = "24.50";
  const std::string given = "Plain,Y,,,,,---,Report Wine Tags";
  std::string definition = given;
  const bool saved = Design(definition, [](TLabelDlg *d) {
    d->ButtonDefaultTag->click();
    d->ButtonDefaultLabel4x14->click();
    d->LblOffsetLeft->setText("9.00");
    emit d->LblOffsetLeft->editingFinished();
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(saved);
  EXPECT_EQ(definition, given);
  EXPECT_EQ(Ini().inisTagDefaultFieldsPrintable, "Printable");
  EXPECT_EQ(Ini().inisTagDefaultFieldsAdhesive, "Adhesive");
  EXPECT_EQ(Ini().inisTagPageLeftOffsetPrintable, "24.50");
  EXPECT_FALSE(
      QFile::exists(QString::fromStdString(Ini().TEMPLATE_DIR + "Selected Tag Template.csv")));
}

// Units: the other unit converts the tag's size; field lengths asked for in
// the unit shown go back into pixels.
TEST_F(TagLayoutDialogTest, UnitsAndTypedLengths) {
  std::string definition = tagTemplate("Inches", "I,2.00,1.00,0,0,0,0.50,3,4,0,,,Y",
                                       CsvJoin({"Winery,50,16,L,5,5,Arial,10,"}));
  Design(definition, [this](TLabelDlg *d) {
    EXPECT_EQ(d->LblPanel->size(), QSize(96, 192));
    EXPECT_TRUE(d->RadioButtonInches->isChecked());
    answerer->AnswerInput("0.50");
    d->LastSelectedIndex = 0;
    d->Left1->trigger();
    EXPECT_EQ(answerer->Last().text, "Enter Left of Field");
    EXPECT_EQ(answerer->Last().defaultText, "0.05");
    EXPECT_EQ(Field(d, 0)->x(), 48);
    d->RadioMillimeters->click();
    EXPECT_EQ(d->LblWidth->text(), "25.40");
    EXPECT_EQ(d->LblHeight->text(), "50.80");
    EXPECT_EQ(d->LblOffsetLeft->text(), "12.70");
    EXPECT_EQ(d->LblPanel->size(), QSize(96, 192));
    EXPECT_EQ(Field(d, 0)->x(), 48);
    // A click on the unit already shown changes nothing.
    d->RadioMillimeters->click();
    EXPECT_EQ(d->LblWidth->text(), "25.40");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(CsvItem(4, fieldOf(definition, 0)), "48");
}

// Inches and back to millimetres, nothing typed, then Save: the tag's size,
// gaps and offsets as they came, the remembered offset too (left while it
// showed inches), and the fields' heights, on either screen.
TEST_F(TagLayoutDialogTest, UnitsSwitchedAndBackChangeNothing) {
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    const TScreenAt screen(ppi);
    Ini().inisTagPageLeftOffsetPrintable = "24.50";
    const std::string fields =
        CsvJoin({"Winery,178,17,L,15,178,Arial,10,", "Label,178,16,L,15,193,Arial,10,"});
    std::string definition = tagTemplate("Units", kTagSetup, fields);
    const bool saved = Design(definition, [](TLabelDlg *d) {
      d->RadioButtonInches->click();
      EXPECT_EQ(d->LblWidth->text(), "2.13");
      EXPECT_EQ(d->LblOffsetLeft->text(), "0.96");
      emit d->LblOffsetLeft->editingFinished();
      d->RadioMillimeters->click();
      EXPECT_EQ(d->LblWidth->text(), "54.00");
      EXPECT_EQ(d->LblHeight->text(), "72.00");
      EXPECT_EQ(d->LblOffsetLeft->text(), "24.50");
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(saved);
    TRuleOrReport tmpl;
    tmpl.FromCsv(definition);
    EXPECT_EQ(tmpl.sReportSetup(), kTagSetup);
    EXPECT_EQ(tmpl.sReportFieldListCsv(), fields);
    EXPECT_EQ(Ini().inisTagPageLeftOffsetPrintable, "24.50");
  }
}

// Fields are added from the field list and by text, moved with the mouse,
// given a font, saved as a "*.tag" file and opened again.
TEST_F(TagLayoutDialogTest, ADesignedTagIsSavedAndOpenedAgain) {
  std::string definition = tagTemplate("Mine", kTagSetup, "");
  const std::string file = Ini().sIniCellarFolder + "Mine.tag";
  FileDialogHooks().Answer = [&](const TFileDialogRequest &) { return TFileDialogAnswer(file); };
  FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                               const std::vector<std::string> &, const std::string &caption) {
    return std::string(caption == "Enter Text To Print On Every Tag" ? "Text:Our cellar"
                                                                     : "Winery");
  };
  Design(definition, [&](TLabelDlg *d) {
    d->SpeedButtonField->click();
    d->SpeedButtonText->click();
    ASSERT_EQ(LblFieldCount(d->Template), 2);
    EXPECT_EQ(Field(d, 0)->text(), "[Winery]");
    EXPECT_EQ(Field(d, 1)->text(), "Our cellar");
    QLabel *winery = Field(d, 0);
    drag(winery, QPoint(2, 2), QPoint(32, 42));
    EXPECT_EQ(winery->pos(), QPoint(30, 40));
    EXPECT_EQ(LblFieldItem(d->Template, 0, 4), "30");
    WhenShown<QFontDialog>([](QFontDialog *font) {
      QFont bold("Liberation Serif", 12);
      bold.setBold(true);
      font->setCurrentFont(bold);
      font->accept();
    });
    d->LastSelectedIndex = 0;
    d->Font1->trigger();
    EXPECT_EQ(LblFieldItem(d->Template, 0, 6), "Liberation Serif");
    EXPECT_EQ(LblFieldItem(d->Template, 0, 7), "12");
    EXPECT_EQ(LblFieldItem(d->Template, 0, 8), "B");
    d->SpeedButtonSave->click();
    EXPECT_EQ(FileDialogHooks().Asked.back().Title, "Save Tag or Label Template");
    EXPECT_EQ(FileDialogHooks().Asked.back().Filter,
              "Tag Template Files (*.tag)|*.tag|All Files (*.*)|*.*");
    const std::string saved = d->Template.sReportFieldListCsv();
    d->Align1->trigger();
    LblDeleteField(d->Template, 1);
    d->SpeedButtonOpen->click();
    EXPECT_EQ(d->Template.sReportFieldListCsv(), saved);
    EXPECT_EQ(d->Template.sName(), "Mine");
    EXPECT_EQ(Field(d, 0)->pos(), QPoint(30, 40));
    EXPECT_EQ(Field(d, 0)->font().family(), "Liberation Serif");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(CsvItem(0, fieldOf(definition, 1)), "Text:Our cellar");
  EXPECT_EQ(CsvItem(6, fieldOf(definition, 1)), "Text:");
}

// The barcode: added from the barcode fields, removed after asking.
TEST_F(TagLayoutDialogTest, TheBarcodeIsAddedAndRemoved) {
  std::string definition = tagTemplate("Codes", kTagSetup, "");
  FldSelectHooks().Answer = [](TFldSelectMode, const std::string &,
                               const std::vector<std::string> &items, const std::string &) {
    return items.empty() ? std::string() : items.front();
  };
  Design(definition, [this](TLabelDlg *d) {
    d->SpeedButtonBarcode->click();
    ASSERT_EQ(d->BarcodeIndex, 0);
    EXPECT_EQ(LblFieldItem(d->Template, 0, 0), "Tag");
    EXPECT_TRUE(d->Barcode1->isVisible());
    EXPECT_EQ(d->SpeedButtonBarcode->toolTip(), "Remove Barcode of Tag");
    answerer->Answer(mrCancel);
    d->SpeedButtonBarcode->click();
    EXPECT_EQ(answerer->Last().text, "Remove the barcode from the tag?");
    EXPECT_EQ(d->BarcodeIndex, 0);
    answerer->Answer(mrOk);
    d->RemoveBarcode1->trigger();
    EXPECT_EQ(d->BarcodeIndex, -1);
    EXPECT_FALSE(d->Barcode1->isVisible());
    EXPECT_EQ(d->SpeedButtonBarcode->toolTip(), "Add a Barcode");
  });
}

}  // namespace

namespace {

// A label designed, kept as a "*.tag" file, opened again in the designer and
// printed through the report engine into a PDF file: each field prints where
// the designer placed it, within a point, on a screen of 96 or 144 pixels per
// inch, and the barcode scans.
class TagLayoutPrintTest : public CellarWorldTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    ReportInstallWindowHooks();
    Ini().inisPrinter = kReportPdfPrinter;
    Ini().inisPrinterMmOrInches = "mm";
    Ini().TEMPLATE_DIR = Home() + "Templates/";
    Ini().inisTagPageTopOffsetAdhesive = "5.00";
    Ini().inisTagPageLeftOffsetAdhesive = "2.00";
    QDir().mkpath(QString::fromStdString(Ini().TEMPLATE_DIR));
  }
  static std::string Run(const char *tool, const QStringList &arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool;
    return process.readAllStandardOutput().toStdString();
  }
  // The first word of the PDF's first page that is the text: its box in
  // points.
  static QRectF WordAt(const std::string &pdf, const std::string &text) {
    for (const TPdfWord &w : ReadPdfWords(pdf).Words)
      if (w.Page == 0 && w.Text == text)
        return QRectF(QPointF(w.Left, w.Top), QPointF(w.Right, w.Bottom));
    ADD_FAILURE() << text << " is not on the page";
    return {};
  }
};

TEST_P(TagLayoutPrintTest, ADesignedLabelPrintsWhereItWasPlaced) {
  const int ppi = GetParam();
  const TScreenAt screen(ppi);
  TCellar wine = Wine("Smith", "Reserve", "Shiraz", 2);
  CellarSetField(wine, xID2005TagN, 0, "1001");
  CellarSetField(wine, xID2005TagN, 1, "1002");
  OpenNewCellar({wine});
  const std::string file = Ini().sIniCellarFolder + "Shelf.tag";
  const std::string pdf = Home() + "labels.pdf";
  FileDialogHooks().Answer = [&](const TFileDialogRequest &request) {
    return TFileDialogAnswer(request.Title == "Save Tag or Label Template" ||
                                     request.Title == "Load Tag or Label Template"
                                 ? file
                                 : pdf);
  };
  std::string designed = "Shelf,Y,,,,,---,Report Wine Tags";
  WhenShown<TLabelDlg>([](TLabelDlg *d) {
    d->ButtonDefaultLabel4x14->click();
    // The winery centred on its field.
    d->LastSelectedIndex = 1;
    d->AlignCenter1->trigger();
    d->SpeedButtonSave->click();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(ShowTagLayoutDialog(Stored(1), designed, true));

  std::string reopened = "Shelf,Y,,,,,---,Report Wine Tags";
  QRect winery;
  WhenShown<TLabelDlg>([&winery](TLabelDlg *d) {
    d->SpeedButtonOpen->click();
    EXPECT_FALSE(d->TagMode);
    winery = d->Labels[1]->geometry();
    EXPECT_EQ(d->Labels[1]->text(), "Smith");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(ShowTagLayoutDialog(Stored(1), reopened, true));
  TRuleOrReport first, second;
  first.FromCsv(designed);
  second.FromCsv(reopened);
  EXPECT_EQ(second.sReportFieldListCsv(), first.sReportFieldListCsv());
  EXPECT_EQ(second.sReportSetupIsLabel(), "Y");

  // One label a bottle of the wine, from the sheet's first position.
  second.set_sReportOptionOneRecordOnly("Y");
  RunNamedReport("", Stored(1), second.ToCsv(), false, false, false);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  // The sheet's top-left label: 5 mm from the left, 10 mm from the top; the
  // template's pixels, 96 to the inch, as points (3 to 4), shown at the
  // screen's scale; the winery's middle on its field's middle.
  const double left = StrToFloatTolerant(LblFieldItem(second, 1, 4));
  const double top = StrToFloatTolerant(LblFieldItem(second, 1, 5));
  const double width = StrToFloatTolerant(LblFieldItem(second, 1, 1));
  EXPECT_EQ(width, 163.0);
  EXPECT_EQ(winery.topLeft(), QPoint(static_cast<int>(std::lround(left * ppi / 96)),
                                     static_cast<int>(std::lround(top * ppi / 96))));
  const double mm = 72.0 / 25.4;
  const QRectF printed = WordAt(pdf, "Smith");
  EXPECT_NEAR(printed.center().x(), 5 * mm + (left + width / 2) * 0.75, 1.0);
  EXPECT_NEAR(printed.top(), 10 * mm + top * 0.75, 1.0);

  QTemporaryDir pages;
  Run("pdftoppm", {"-r", "300", "-png", QString::fromStdString(pdf), pages.filePath("page")});
  std::multiset<std::string> read;
  for (const QString &page : QDir(pages.path()).entryList({"page*.png"})) {
    const QString out =
        QString::fromStdString(Run("zbarimg", {"--raw", "-q", pages.filePath(page)}));
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
      read.insert(line.trimmed().toStdString());
  }
  EXPECT_EQ(read, (std::multiset<std::string>{"1001", "1002"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, TagLayoutPrintTest, ::testing::Values(96, 144));

}  // namespace
