/*
 * Checks which cellar the program opens at start, how the main window and its detail panel are
 * sized, and which dropped file is taken as a label picture. The geometry functions take plain
 * numbers and give back a struct, so those tests need no window and the expected values can be
 * worked out by hand. The cellar and drop tests instead put real files and folders under Home()
 * and set the Ini() values that the functions read. Prompts are answered by the fixture's
 * answerer, which must be loaded before the call that asks.
 */
#include "core/commands/main_form.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/storage/cellar_test_fixture.h"
#include "platform/atomic_file.h"

namespace {

class MainFormTest : public CellarTest {
 protected:
  // The full path is returned so that tests can compare it with a result. The check is EXPECT_TRUE
  // because the ASSERT macros of GoogleTest cannot be used in a function that returns a value.
  std::string writeFile(const std::string &name, const std::string &bytes) {
    const std::string path = Home() + name;
    EXPECT_TRUE(AtomicWriteFile(path, bytes));
    return path;
  }
};

TEST_F(MainFormTest, StartCellarIsAnExistingClrFileInAnyCaseElseTheSavedOne) {
  Ini().inisCellar = writeFile("Saved.clr", "x");
  const std::string upper = writeFile("Other.CLR", "x");
  const std::string text = writeFile("Notes.txt", "x");
  // A folder with a cellar's extension shows that the name alone is not enough: the path must be a
  // file.
  QDir().mkpath(QString::fromStdString(Home() + "Folder.clr"));
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
  };
  // The expected texts are copied from inisCellar here, so the saved name has to be set before
  // this table is built.
  const std::vector<Case> cases = {
      {{}, Ini().inisCellar},
      {{upper}, upper},
      {{text}, Ini().inisCellar},
      {{Home() + "Folder.clr"}, Ini().inisCellar},
      {{Home() + "Missing.clr"}, Ini().inisCellar},
  };
  for (const Case &c : cases) EXPECT_EQ(MainStartCellarName(c.arguments), c.expected);
  // A saved cellar whose folder is gone is no start cellar.
  Ini().inisCellar = Home() + "Gone/Saved.clr";
  EXPECT_EQ(MainStartCellarName({}), "");
}

TEST_F(MainFormTest, NoStartCellarAsksReminder87AndOpensNothing) {
  StartupDone();
  Ini().inisCellar = Home() + "Gone/Saved.clr";
  Ini().inisCreateSampleCellar = "N";
  answerer->Answer(mrOk);
  EXPECT_FALSE(MainOpenStartCellar({}));
  // This must be an ASSERT, since the next line reads the first entry and the list may be empty.
  ASSERT_EQ(answerer->Asked().size(), 1u);
  EXPECT_EQ(answerer->Asked()[0].reminder, 87);
  EXPECT_EQ(MainCellarTabCaption(), kCellarClosedCaption);
}

TEST_F(MainFormTest, DetailLayoutIsComputedFrom1024PixelsAndFixedBelow) {
  // window width, panel width 1000, height 300, winery top 20, notes left 400, search left 8
  const TMainDetailLayout wide = MainComputeDetailLayout(1024, 1000, 300, 20, 400, 8);
  // The wide numbers fit together with gaps of 4: 20 + 276 ends 4 short of the height 300, 776 +
  // 220 ends 4 short of the panel width 1000, and the notes from 400 with width 372 end 4 short of
  // 776.
  EXPECT_EQ(wide.ThumbTop, 20);
  EXPECT_EQ(wide.ThumbHeight, 276);
  EXPECT_EQ(wide.ThumbWidth, 220);
  EXPECT_EQ(wide.NotesRight, 776);
  EXPECT_EQ(wide.NotesWidth, 372);
  EXPECT_EQ(wide.SearchBarWidth, 348);
  EXPECT_TRUE(wide.LabelImagesEnabled);
  // Only the window width differs from the call above, by one pixel, so each changed number below
  // comes from crossing the 1024 limit.
  const TMainDetailLayout narrow = MainComputeDetailLayout(1023, 1000, 300, 20, 400, 8);
  EXPECT_EQ(narrow.ThumbTop, 118);
  EXPECT_EQ(narrow.ThumbWidth, 54);
  EXPECT_EQ(narrow.ThumbHeight, 72);
  EXPECT_EQ(narrow.NotesRight, 144);
  EXPECT_EQ(narrow.NotesWidth, 600);
  // A panel wider than the window: the thumbnail would lie outside it.
  EXPECT_FALSE(MainComputeDetailLayout(1100, 1400, 300, 20, 400, 8).LabelImagesEnabled);
}

TEST_F(MainFormTest, RelayoutKeepsTheWindowOnScreenAndMaximizesOnASmallWorkArea) {
  const TMainBounds small{50, 40, 600, 400, false};
  // The window of 600 by 400 is below the least size, so it grows to 800 by 768, which the work
  // area of 1920 by 1080 can hold.
  const TMainBounds grown = MainComputeResize(small, 1920, 1080, 1);
  EXPECT_EQ(grown.Width, 800);
  EXPECT_EQ(grown.Height, 768);
  EXPECT_FALSE(grown.Maximized);
  // Left 3000 lies past the screen's 1920 and top -5 lies above it, so each goes back to 0.
  const TMainBounds offScreen = MainComputeResize({3000, -5, 900, 800, false}, 1920, 1080, 1);
  EXPECT_EQ(offScreen.Left, 0);
  EXPECT_EQ(offScreen.Top, 0);
  // Grown to 768 high on a screen of 768, it moves up to end on the screen.
  const TMainBounds centred = MainComputeResize({68, 38, 1229, 691, false}, 1366, 768, 1);
  EXPECT_EQ(centred.Height, 768);
  EXPECT_EQ(centred.Top, 0);
  // The left edge needs no move, because 68 + 1229 = 1297 still fits in 1366. The top did: 38 +
  // 768 would end at 806.
  EXPECT_EQ(centred.Left, 68);
  // A work area only 499 high cannot hold the least height, so the window is maximized, and its
  // own size stays 600 by 400 instead of growing as above.
  const TMainBounds tiny = MainComputeResize(small, 1024, 499, 1);
  EXPECT_TRUE(tiny.Maximized);
  EXPECT_EQ(tiny.Width, 600);
  EXPECT_EQ(tiny.Height, 400);
}

TEST_F(MainFormTest, RestoreKeepsTheWindowOnTheScreenAndMaximizesOffIt) {
  // The same struct is reused for all calls, so the ASSERTs below matter: after a refused restore
  // the reads would see values left from an earlier call.
  TMainBounds out;
  EXPECT_FALSE(MainComputeRestore({10, 10, 0, 600, false}, 1920, 1080, 1, true, out));
  // This is refused although the same size at 100,10 and a larger size at 0,0 are both restored
  // below, so neither the place nor the size alone decides it.
  EXPECT_FALSE(MainComputeRestore({0, 0, 800, 600, false}, 1920, 1080, 1, true, out));
  ASSERT_TRUE(MainComputeRestore({2500, 10, 800, 600, false}, 1920, 1080, 1, true, out));
  EXPECT_TRUE(out.Maximized);
  // This call and the next differ only in the fifth argument: false gives a maximized window, true
  // gives back the saved place.
  ASSERT_TRUE(MainComputeRestore({100, 10, 800, 600, false}, 1920, 1080, 1, false, out));
  EXPECT_TRUE(out.Maximized);
  ASSERT_TRUE(MainComputeRestore({100, 10, 800, 600, false}, 1920, 1080, 1, true, out));
  EXPECT_FALSE(out.Maximized);
  EXPECT_EQ(out.Left, 100);
  // A size saved on a larger screen comes back inside this one.
  ASSERT_TRUE(MainComputeRestore({0, 0, 3840, 2160, false}, 1920, 1080, 1, true, out));
  EXPECT_EQ(out.Width, 1920);
  EXPECT_EQ(out.Height, 1080);
  // The saved place would end at 2300 by 1500, so the window is moved and not shrunk: left becomes
  // 1920 - 800 = 1120 and top 1080 - 600 = 480.
  ASSERT_TRUE(MainComputeRestore({1500, 900, 800, 600, false}, 1920, 1080, 1, true, out));
  EXPECT_EQ(out.Left + out.Width, 1920);
  EXPECT_EQ(out.Top + out.Height, 1080);
  // Before any size was saved, most of the screen, centred.
  const TMainBounds first = MainFirstRunBounds(1920, 1080);
  // The first size is nine tenths of the screen: 1728 of 1920 and 972 of 1080. The left edge is
  // half of the 192 that remain, which is 96.
  EXPECT_EQ(first.Width, 1728);
  EXPECT_EQ(first.Height, 972);
  EXPECT_EQ(first.Left, 96);
  // Nine tenths of 700 would be 630, but a small screen is used over its whole width.
  EXPECT_EQ(MainFirstRunBounds(700, 500).Width, 700);
  // A laptop's screen, or one at twice the scale, is all the window's.
  for (const auto &[w, h] : {std::pair{1366, 768}, std::pair{960, 540}}) {
    const TMainBounds all = MainFirstRunBounds(w, h);
    EXPECT_EQ(all.Left, 0);
    EXPECT_EQ(all.Top, 0);
    EXPECT_EQ(all.Width, w);
    EXPECT_EQ(all.Height, h);
  }
}

TEST_F(MainFormTest, OnlyTheLastDroppedFileCountsAndOnlyAPictureThePageTakes) {
  StartupDone();
  // The bytes are a plain word and no real picture, yet the file is accepted below, so a drop is
  // judged by its name and by not being empty, not by its content.
  const std::string png = writeFile("label.png", "picture");
  const std::string bmp = writeFile("label.bmp", "picture");
  const std::string empty = writeFile("empty.jpg", "");
  const std::string text = writeFile("notes.txt", "text");
  QDir().mkpath(QString::fromStdString(Home() + "pictures.png"));
  EXPECT_EQ(MainDroppedImage({text, png}, 1), png);
  EXPECT_EQ(MainDroppedImage({bmp}, 1), bmp);
  struct Case {
    std::string file;
    int page;
  };
  // The cases cover a wrong page, an empty file, a wrong extension, a folder and a missing file.
  // The bmp taken on page 1 above is refused on page 2, so the accepted types depend on the page.
  for (const Case &c : std::vector<Case>{{png, 0},
                                         {bmp, 2},
                                         {empty, 1},
                                         {text, 1},
                                         {Home() + "pictures.png", 1},
                                         {Home() + "missing.png", 2}})
    EXPECT_EQ(MainDroppedImage({c.file}, c.page), "") << c.file << " page " << c.page;
}

}  // namespace
