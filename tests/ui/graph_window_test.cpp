#include "ui/graph_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "core/model/field_id_enum.h"
#include "core/storage/cellar_test_fixture.h"
#include "ui/main_graph_commands.h"

namespace {

class GraphWindowTest : public CellarTest {
 protected:
  void SetUp() override {
    CellarTest::SetUp();
    StartupDone();
  }
  static void whenShown(std::function<void(QDialog *)> action) {
    QTimer::singleShot(0, [action] {
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        whenShown(action);
        return;
      }
      action(dialog);
      dialog->reject();
    });
  }
  static TCellar Vintage(const std::string &winery, int stock, const std::string &vintage,
                         const std::string &type) {
    TCellar wine = Wine(winery, "Reserve", "Shiraz", stock);
    CellarSetField(wine, xID2005Vintage, 0, vintage);
    CellarSetField(wine, xID2005WineType, 0, type);
    return wine;
  }
};

TEST_F(GraphWindowTest, ContentsShowsBottlesPerVintageAndType) {
  OpenNewCellar({Vintage("Acme", 3, "2010", "R"), Vintage("Zephyr", 5, "2010", "R"),
                 Vintage("Bolt", 2, "2012", "W")});
  bool shown = false;
  whenShown([&shown](QDialog *window) {
    shown = true;
    auto *view = window->findChild<QChartView *>("GraphChart");
    ASSERT_NE(view, nullptr);
    const QList<QAbstractSeries *> series = view->chart()->series();
    ASSERT_EQ(series.size(), 1);
    const QList<QBarSet *> sets = static_cast<QBarSeries *>(series[0])->barSets();
    ASSERT_EQ(sets.size(), 5);
    EXPECT_EQ(sets[0]->label(), "Red");
    EXPECT_EQ(sets[0]->count(), 3);  // 2010 to 2012
    EXPECT_EQ(sets[0]->at(0), 8.0);
    EXPECT_EQ(sets[1]->at(2), 2.0);
  });
  DoMainSpeedButtonGraphClick();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Hub().MainBusyCommand, 0);
  EXPECT_FALSE(Ini().inisGraphTopLeftHeightWidth.empty());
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
