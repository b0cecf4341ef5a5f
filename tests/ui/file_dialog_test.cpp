/*
 * Checks how a file request turns into an answer, from the text rules for filters and extensions
 * up to a real QFileDialog. The rules are tested as plain functions; the fixture's tests then send
 * requests either to a scripted Answer hook or to the dialog window. For the real dialog, an
 * action must be queued with WhenShown before FileDialogExecute, which returns only after that
 * action has closed it.
 */
#include "core/commands/file_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>

#include "support/test_support.h"
#include "ui/file_dialog_window.h"
#include "ui/when_shown.h"

namespace {

class FileDialogTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // The reset has to precede the assignment, or it would take the real window away again.
    ResetFileDialogHooks();
    FileDialogHooks().ShowWindow = FileDialogShowWindow;
  }
  void TearDown() override {
    ResetFileDialogHooks();
    TempHomeTest::TearDown();
  }

  // Runs the action on the dialog once it is on screen.
  static void WhenShown(std::function<void(QFileDialog &)> action) {
    ::WhenShown<QFileDialog>([action](QFileDialog *dialog) { action(*dialog); });
  }
};

TEST(FileDialogFilters, PairsBecomeNameFilters) {
  // A filter is read as name and pattern pairs split at "|". "Text files|*.csv;*.txt" becomes
  // "Text files (*.csv *.txt)", a name that already shows its pattern does not get it twice, and a
  // blank name leaves the bare pattern.
  const struct {
    std::string filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"Cellar (*.clr)|*.clr", {"Cellar (*.clr)"}},
      {"Cellar|*.clr|All files|*.*", {"Cellar (*.clr)", "All files (*.*)"}},
      {"Text files|*.csv;*.txt", {"Text files (*.csv *.txt)"}},
      {"", {}},
      {"|*.tag", {"*.tag"}},
  };
  for (const auto &c : cases) EXPECT_EQ(FileDialogNameFilters(c.filter), c.expected) << c.filter;
}

// Only the last part of the path counts: the dot in "/a.b/Cellar" is no extension. An empty name
// stays empty, so a cancelled dialog does not turn into a file called ".clr".
TEST(FileDialogFilters, DefaultExtensionOnlyForANameWithoutOne) {
  EXPECT_EQ(FileDialogApplyDefaultExt("/a/Cellar", "clr"), "/a/Cellar.clr");
  EXPECT_EQ(FileDialogApplyDefaultExt("/a/Cellar.clr", "clr"), "/a/Cellar.clr");
  EXPECT_EQ(FileDialogApplyDefaultExt("/a.b/Cellar", "clr"), "/a.b/Cellar.clr");
  EXPECT_EQ(FileDialogApplyDefaultExt("/a/Cellar", ""), "/a/Cellar");
  EXPECT_EQ(FileDialogApplyDefaultExt("", "clr"), "");
}

TEST_F(FileDialogTest, HookAnswersAndSeesTheRequest) {
  FileDialogHooks().Answer = [](const TFileDialogRequest &request) -> TFileDialogAnswer {
    return request.Kind == TFileDialogKind::Save ? "/c/New" : "";
  };
  // The hook answers "/c/New", and the default extension is added afterwards, so scripted answers
  // follow the same rule as typed names.
  EXPECT_EQ(FileDialogSave("Save as Cellar", "/c/", "clr", "Cellar (*.clr)|*.clr"), "/c/New.clr");
  EXPECT_EQ(FileDialogOpen("Open a Cellar", "/c/", "clr", "Cellar (*.clr)|*.clr"), "");
  // Both requests are recorded, including the one answered with a blank.
  ASSERT_EQ(FileDialogHooks().Asked.size(), 2u);
  const TFileDialogRequest &first = FileDialogHooks().Asked[0];
  EXPECT_EQ(first.Title, "Save as Cellar");
  EXPECT_EQ(first.InitialDir, "/c/");
  EXPECT_EQ(first.Filter, "Cellar (*.clr)|*.clr");
}

TEST_F(FileDialogTest, RealDialogShowsTheRequestAndAnswersTheChoice) {
  const std::string folder = Home();
  WhenShown([folder](QFileDialog &dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString("Save as Cellar"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Cellar (*.clr)"});
    EXPECT_EQ(dialog.defaultSuffix(), QString("clr"));
    dialog.selectFile(QString::fromStdString(folder + "Chosen"));
    // QFileDialog makes accept protected, so it is called through QDialog, where it is public;
    // being virtual, the file dialog's own version still runs.
    static_cast<QDialog &>(dialog).accept();
  });
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = "Save as Cellar";
  request.InitialDir = folder;
  request.DefaultExt = "clr";
  request.Filter = "Cellar (*.clr)|*.clr";
  // The name was chosen without an extension, and "clr" is supplied on the way out.
  EXPECT_EQ(FileDialogExecute(request), std::optional<std::string>(folder + "Chosen.clr"));

  WhenShown([](QFileDialog &dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    static_cast<QDialog &>(dialog).reject();
  });
  request.Kind = TFileDialogKind::Open;
  // Cancelling gives an optional that holds an empty string, not an empty optional.
  EXPECT_EQ(FileDialogExecute(request), std::optional<std::string>(""));
}

}  // namespace
