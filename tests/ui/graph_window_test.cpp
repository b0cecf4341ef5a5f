#include "ui/graph_window.h"

#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsItem>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>

#include "core/commands/file_dialog.h"
#include "core/commands/report_engine.h"
#include "core/commands/wine_transfer.h"
#include "core/model/field_id_enum.h"
#include "core/storage/multi_section_file.h"
#include "core/storage/transaction_log.h"
#include "ui/main_graph_commands.h"
#include "ui/main_window_fixture.h"
#include "ui/on_screen.h"
#include "ui/when_shown.h"

namespace {

class GraphWindowTest : public MainWindowTest {
 protected:
  static TCellar Vintage(const std::string &winery, int stock, const std::string &vintage,
                         const std::string &type, const std::string &value = "20") {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(wine, xID2005Vintage, 0, vintage);
    CellarSetField(wine, xID2005Best, 0, vintage.empty() ? "" : "2024");
    CellarSetField(wine, xID2005WineType, 0, type);
    CellarSetField(wine, xID2005Value, 0, value);
    return wine;
  }
  // A saved cellar of three wines with a transaction log, the start cellar
  // of the window.
  void OpenStartCellar(const std::vector<TCellar> &wines) {
    OpenNewCellar(wines);
    TStringList lines{LogHeaderLine()};
    lines.Add("2026,11,1,R,2010,Acme,Reserve,Shiraz,0,3,20,20,0,0,0,0,0,0,0");
    lines.Add("2026,12,1,W,2012,Bolt,Reserve,Shiraz,3,2,20,20,0,0,0,0,0,0,0");
    StrListSaveToFile(LogLogfileName(CellarPath()), lines, std::string(kLogNameLine));
    ASSERT_TRUE(IOCellarSave(true));
    Ini().inisActiveCellar = CellarPath();
  }
  void OpenStartCellar() {
    OpenStartCellar({Vintage("Acme", 3, "2010", "R"), Vintage("Zephyr", 5, "2010", "R"),
                     Vintage("Bolt", 2, "2012", "W")});
  }
  // Waits in the window until it has drawn its graph.
  static QChart *Drawn(TFormGraph1 *window) {
    EXPECT_TRUE(QTest::qWaitFor(
        [window] { return !window->GraphChart->chart()->title().isEmpty(); }, kConditionWaitMs));
    return window->GraphChart->chart();
  }
  // Clicks a speed-bar button and waits for the graph drawn after it.
  static QChart *Click(TFormGraph1 *window, TGraphButton button) {
    QChart *before = window->GraphChart->chart();
    window->Button(button)->click();
    EXPECT_TRUE(QTest::qWaitFor([window, before] { return window->GraphChart->chart() != before; },
                                kConditionWaitMs));
    return Drawn(window);
  }
  // The chart's title as the user reads it.
  static QString Title(QChart *chart) {
    return QTextDocumentFragment::fromHtml(chart->title()).toPlainText();
  }
  template <class T>
  static QList<T *> SeriesOf(QChart *chart) {
    QList<T *> out;
    for (QAbstractSeries *series : chart->series())
      if (auto *one = qobject_cast<T *>(series)) out << one;
    return out;
  }
  static QValueAxis *LeftAxis(QChart *chart) {
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.front());
  }
  static QStringList SetLabels(QChart *chart) {
    QStringList labels;
    for (QAbstractBarSeries *bars : SeriesOf<QAbstractBarSeries>(chart))
      for (QBarSet *set : bars->barSets()) labels << set->label();
    return labels;
  }
};

// Every graph command of the main window opens the window on its kind, and
// the chart holds that kind's series.
TEST_F(GraphWindowTest, EachGraphCommandOpensItsKind) {
  OpenStartCellar();
  TMainForm &f = Show();
  CellarPageShowRecord(2);
  PutCellarPage(1);
  const struct {
    const char *command;
    const char *title;
    std::function<void(QChart *)> check;
  } cases[] = {
      {"SpeedButtonGraph", "Bottles by Vintage: Test Cellar",
       [](QChart *chart) {
         EXPECT_EQ(SetLabels(chart), (QStringList{"Red", "White"}));
         const QBarSet *red = SeriesOf<QAbstractBarSeries>(chart)[0]->barSets()[0];
         EXPECT_EQ(red->at(0), 8.0);  // 2010
         // Whole bottles on the count axis.
         EXPECT_EQ(LeftAxis(chart)->labelFormat(), "%.0f");
         EXPECT_EQ(std::fmod(LeftAxis(chart)->tickInterval(), 1.0), 0.0);
         EXPECT_GE(LeftAxis(chart)->max(), 8.0);
         // The years as labels of their own, each whole.
         auto *years = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal)[0]);
         ASSERT_NE(years, nullptr);
         EXPECT_TRUE(years->categoriesLabels().contains("2010"));
         // The Now marker.
         EXPECT_EQ(SeriesOf<QAreaSeries>(chart).size(), 1);
       }},
      {"CellarContents1", "Bottles by Vintage: Test Cellar", nullptr},
      {"AddedtoCellarGraph1", "Bottles Added Each Month: Test Cellar",
       [](QChart *chart) { EXPECT_EQ(SetLabels(chart), QStringList{"Red"}); }},
      {"TapveledfromCellarGraph1", "Bottles Tapveled Each Month: Test Cellar",
       [](QChart *chart) { EXPECT_EQ(SetLabels(chart), QStringList{"White"}); }},
      {"AllWinesAddedorTapveledGraph1", "Number of Bottles: Test Cellar",
       [](QChart *chart) {
         EXPECT_EQ(SetLabels(chart), (QStringList{"Red", "White"}));
       }},
      {"CellarTimelineGraph1", "Cellar Timeline",
       [](QChart *chart) {
         // The rows name their wines down the left side, from the page's wine on.
         QStringList names;
         for (QGraphicsItem *item : chart->childItems())
           if (item->data(0).isValid()) names = item->data(0).toStringList();
         ASSERT_GE(names.size(), 2);
         EXPECT_EQ(names[0], "2010 Zephyr Reserve Shiraz");
         EXPECT_EQ(names[1], "2012 Bolt Reserve Shiraz");
       }},
      {"MaturityCurveGraph1", "Wine Maturity",
       [](QChart *chart) {
         // Six stretches of the curve, five stages in the legend, the Now marker.
         EXPECT_EQ(SeriesOf<QAreaSeries>(chart).size(), 12);
         EXPECT_TRUE(Title(chart).contains("2010 Zephyr Reserve Shiraz (5 bottles)"));
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    bool shown = false;
    WhenShown<TFormGraph1>([&](TFormGraph1 *window) {
      shown = true;
      QChart *chart = Drawn(window);
      EXPECT_TRUE(Title(chart).startsWith(c.title)) << Title(chart).toStdString();
      EXPECT_FALSE(Title(chart).contains("not drawn"));
      if (c.check) c.check(chart);
    });
    f.Action(c.command)->trigger();
    EXPECT_TRUE(shown);
  }
  // The Cellar page's consensus: the rating bins, without the speed bar.
  bool shown = false;
  WhenShown<TFormGraph1>([&](TFormGraph1 *window) {
    shown = true;
    QChart *chart = Drawn(window);
    EXPECT_TRUE(Title(chart).contains("Consensus Rating Summary"));
    EXPECT_TRUE(Title(chart).contains("Number of Critic Ratings: 0"));
    EXPECT_FALSE(window->GraphSpeedBar->isVisible());
    EXPECT_EQ(window->windowTitle(), "2010 Zephyr Reserve Shiraz");
    EXPECT_EQ(SetLabels(chart).size(), 5);
  });
  DoMainButtonConsensusClick(kCellarPage, BlankFilter(), false);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Hub().MainBusyCommand, 0);
  EXPECT_FALSE(Ini().inisGraphTopLeftHeightWidth.empty());
}

// The buttons of the window: a type toggle shows only its type; the measure
// and kind buttons redraw; the value axis takes a year above the old cap.
TEST_F(GraphWindowTest, SpeedBarButtonsRedraw) {
  OpenStartCellar({Vintage("Acme", 100, "2010", "R", "250"), Vintage("Bolt", 2, "2012", "W")});
  Show();
  bool shown = false;
  WhenShown<TFormGraph1>([&](TFormGraph1 *window) {
    shown = true;
    Drawn(window);
    QChart *chart = Click(window, TGraphButton::ButtonActiveW);
    EXPECT_EQ(SetLabels(chart), QStringList{"White"});
    EXPECT_EQ(window->Button(TGraphButton::ButtonActiveW)->toolTip(), "Show all wines");
    EXPECT_FALSE(window->Button(TGraphButton::ButtonActiveR)->isEnabled());
    chart = Click(window, TGraphButton::ButtonActiveW);
    EXPECT_EQ(SetLabels(chart), (QStringList{"Red", "White"}));
    chart = Click(window, TGraphButton::SpeedButtonValue);
    EXPECT_TRUE(Title(chart).startsWith("Total Value by Vintage"));
    EXPECT_GE(LeftAxis(chart)->max(), 25000.0);
    chart = Click(window, TGraphButton::ButtonGantt);
    EXPECT_TRUE(Title(chart).startsWith("Cellar Timeline"));
    EXPECT_FALSE(window->Button(TGraphButton::SpeedButtonBottle)->isEnabled());
  });
  DoMainSpeedButtonGraphClick();
  EXPECT_TRUE(shown);
}

// A saved place off the screen and larger than it: the window opens whole on
// the screen, every button of its speed bar within it.
TEST_F(GraphWindowTest, TheWindowFitsTheScreenWhateverItsSavedPlace) {
  OpenStartCellar();
  Show();
  Ini().inisGraphTopLeftHeightWidth = "500,700,3000,2000";
  bool shown = false;
  WhenShown<TFormGraph1>([&](TFormGraph1 *window) {
    shown = true;
    Drawn(window);
    ExpectWholeOnScreen(window);
  });
  DoMainSpeedButtonGraphClick();
  EXPECT_TRUE(shown);
}

// Print goes where the print dialog's printer choice says, as a report does:
// "PDF file" asks for the file and writes the chart into it, a landscape page
// of the report paper with the chart's title; a file that cannot be written
// is said and left unmade.
TEST_F(GraphWindowTest, PrintOnThePrintDialogsPdfFileWritesTheChart) {
  OpenStartCellar();
  Show();
  Ini().inisPrinter = kReportPdfPrinter;
  Ini().inisPrinterPageSize = "A4";
  Ini().IniPrinterOrientation = 0;
  const std::string pdf = Home() + "Cellar Graph.pdf";
  const std::string nowhere = Home() + "no such folder/graph.pdf";
  std::vector<std::string> answers{pdf, nowhere};
  FileDialogHooks().Answer = [&answers](const TFileDialogRequest &) {
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  bool shown = false;
  WhenShown<TFormGraph1>([&](TFormGraph1 *window) {
    shown = true;
    Drawn(window);
    window->Button(TGraphButton::ButtonPrint)->click();
    EXPECT_FALSE(GraphPrint(window->GraphChart));
  });
  DoMainSpeedButtonGraphClick();
  ASSERT_TRUE(shown);
  ASSERT_EQ(FileDialogHooks().Asked.size(), 2u);
  EXPECT_EQ(FileDialogHooks().Asked[0].Title, "Print to a PDF File");
  bool told = false;
  for (const AskedMessage &asked : answerer->Asked())
    told = told || asked.text == "The graph could not be written to " + nowhere +
                                     ": there is no folder " + Home() +
                                     "no such folder. Choose another file name.";
  EXPECT_TRUE(told);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));

  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  if (pdftotext.isEmpty() || pdfinfo.isEmpty())
    GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
  const auto run = [](const QString &program, const QStringList &arguments) {
    QProcess reader;
    reader.start(program, arguments);
    EXPECT_TRUE(reader.waitForFinished(kConditionWaitMs));
    return QString::fromUtf8(reader.readAllStandardOutput());
  };
  const QString text = run(pdftotext, {QString::fromStdString(pdf), "-"});
  EXPECT_TRUE(text.contains("Bottles by Vintage: Test Cellar")) << text.toStdString();
  // A4 on its side, in points.
  const QString info = run(pdfinfo, {QString::fromStdString(pdf)});
  EXPECT_TRUE(info.contains(QRegularExpression("Page size: +842\\.?\\d* x 595")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\\b"))) << info.toStdString();
}

TEST_F(GraphWindowTest, GraphsNeedAWineAndAnOpenCellar) {
  // No window opens for any of these: each answers with a message.
  DoMainSpeedButtonGraphClick();
  EXPECT_TRUE(Logged("The cellar is closed"));
  TWineFilter blank = BlankFilter();
  DoMainMaturityCurveGraph1Click(1, false, blank);
  DoMainMaturityCurveGraph1Click(2, true, blank);
  DoMainButtonConsensusClick(2, blank, true);
  const std::string log = RunLog();
  size_t count = 0;
  for (size_t at = log.find("Please select a wine first"); at != std::string::npos;
       at = log.find("Please select a wine first", at + 1))
    ++count;
  EXPECT_GE(count, 3U);
}

}  // namespace
