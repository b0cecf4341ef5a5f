#include "core/commands/tag_wizard_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/commands/cellar_world_fixture.h"
#include "core/model/page_records.h"
#include "core/storage/rack_edit.h"
#include "core/storage/rack_placement.h"
#include "core/storage/tag_numbers.h"
#include "core/storage/tag_routines.h"
#include "core/storage/tag_wizard.h"
#include "core/text/message_table.h"

namespace {

// A run of the Tag and Rack Wizard on a real cellar, without its window: the
// test stands in for the dialog (its slot), doing what the user would with
// the dialog's buttons, and answers the questions through the scripted
// answerer.
class TagWizardRunTest : public CellarWorldTest {
 protected:
  void SetUp() override {
    CellarWorldTest::SetUp();
    Ini().inisTagEnable = "Y";
    Ini().inisTagPerBottle = "Y";
    Ini().inisTagLast.clear();
    Ini().inisRackAllocation = "NL";
  }
  void NewAnswerer() {
    answerer.reset();
    answerer = std::make_unique<ScriptedAnswerer>();
  }

  // A wine with the given tags on its first bottles.
  static TCellar Tagged(const std::string &label, int stock, const std::vector<std::string> &tags) {
    TCellar wine = Wine("Acme", label, "Shiraz", stock);
    for (size_t i = 0; i < tags.size(); ++i)
      CellarSetField(wine, xID2005TagN, static_cast<int>(i), tags[i]);
    return wine;
  }
  // The wizard on stored record n; the dialog does what the action does and
  // answers as the user closed it (true unless cancelled).
  static bool Run(int n, int kind, const std::function<bool()> &dialog, TCellar *record = nullptr) {
    TagWizardHooks().ShowDialog = dialog;
    TCellar wine = Stored(n);
    wine.wRecordNumber = static_cast<int16_t>(n);
    const bool ok = TagEditTags({}, wine, 0, 0, kTagNoActivationMessage, kind, 0, {});
    if (record != nullptr) *record = wine;
    return ok;
  }
  static bool Ok() { return true; }
  int Shown(const std::string &text) const {
    int count = 0;
    for (const AskedMessage &m : answerer->Asked())
      if (m.text.find(text) != std::string::npos) ++count;
    return count;
  }
};

// A wine without bottles: nothing is allocated and OK writes it back as it was.
TEST_F(TagWizardRunTest, NoBottlesOkWritesTheRecordBackUnchanged) {
  Ini().inisRackAllocation = "YL";
  OpenNewCellar({Tagged("Empty", 0, {})});
  IOCellarSave(true);
  const std::string before = Columns(Stored(1));
  bool shown = false;
  EXPECT_TRUE(Run(1, kTagEntryCellarPage, [&] {
    shown = true;
    EXPECT_EQ(TagWizard().Record.Data.nwStock, 0);
    return DoTagDialogOKBtnClick();
  }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Columns(Stored(1)), before);
  EXPECT_EQ(TagWizardSavedRecord(), 0);
  EXPECT_FALSE(TagWizard().Running);
}

// Tags handed out from "Tag Next": used tags are skipped, "Tag Last" ends the
// batch, one tag per wine unless per bottle, blank starts at "0000".
TEST_F(TagWizardRunTest, AutomaticTagsFollowTagNextLastAndPerBottle) {
  struct Case {
    const char *name;
    std::string next, last, perBottle;
    std::vector<std::string> tags;
    std::string nextAfter;
  } cases[] = {
      {"used tags skipped", "A00123", "", "Y", {"A00125", "A00126", "A00127"}, "A00128"},
      {"the last tag", "A00123", "A00126", "Y", {"A00125", "A00126", ""}, "------"},
      {"one tag per wine", "A00123", "", "N", {"A00125", "", ""}, "A00126"},
      {"no next tag", "", "", "Y", {"0000", "0001", "0002"}, "0003"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    NewAnswerer();
    Ini().inisTagNext = c.next;
    Ini().inisTagLast = c.last;
    Ini().inisTagPerBottle = c.perBottle;
    OpenNewCellar({Tagged("Used", 2, {"A00123", "A00124"}), Tagged("New", 3, {})});
    TCellar result;
    EXPECT_TRUE(Run(2, kTagEntryAddOrSave, Ok, &result));
    EXPECT_EQ(Tags(result), c.tags);
    EXPECT_EQ(Ini().inisTagNext, c.nextAfter);
    // The adding flow writes the record itself.
    EXPECT_EQ(Tags(Stored(2)), (std::vector<std::string>{"", "", ""}));
  }
  // No tags left: the button says so.
  Ini().inisTagNext = "------";
  EXPECT_TRUE(Run(2, kTagEntryCellarPage, [] {
    DoTagDialogTagAutoButtonClick();
    return true;
  }));
  EXPECT_EQ(Shown("No tags left to assign - go to Tag and Racks Setup and set \"Next Tag Number\""),
            1);
}

// More than 150 bottles: the automatic tags and places wait for the dialog,
// with one message for each; the tags are then handed out all the same.
TEST_F(TagWizardRunTest, MoreThan150BottlesAreAllocatedOnlyAsTheDialogOpens) {
  Ini().inisTagNext = "T0001";
  Ini().inisRackAllocation = "YL";
  Ini().inisRackAllocationName = "Cave";
  Ini().inisRack = "Other";
  OpenNewCellar({Tagged("Many", 151, {})});
  RackGetSetRackCsv("Cave", "Cave," + std::string(200, 'o'));
  int untaggedWhenShown = -1;
  TCellar result;
  EXPECT_TRUE(Run(
      1, kTagEntryAddOrSave,
      [&] {
        untaggedWhenShown = 151 - TagCountTaggedBottles(TagWizard().Record);
        return true;
      },
      &result));
  EXPECT_EQ(Shown("You cannot auto-allocate more than 150 bottles per record"), 2);
  EXPECT_EQ(untaggedWhenShown, 0);
  EXPECT_EQ(TagCountTaggedBottles(result), 151);
  EXPECT_EQ(RackCountLocatedBottles(result), 151);
}

// The ticked bottles' tags are cleared, or every bottle's when none is
// ticked (the stored lists keep the tags first); Cancel (Esc) keeps nothing.
TEST_F(TagWizardRunTest, ClearSelectedTagsAndCancel) {
  struct Case {
    const char *name;
    std::vector<int> ticked;
    bool cancel;
    std::vector<std::string> tags;
  } cases[] = {
      {"bottles 2 and 4", {1, 3}, false, {"T1", "T3", "T5", "", ""}},
      {"none ticked", {}, false, {"", "", "", "", ""}},
      {"cancelled", {1, 3}, true, {"T1", "T2", "T3", "T4", "T5"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ForgetOpenCellar();
    OpenNewCellar({Tagged("Five", 5, {"T1", "T2", "T3", "T4", "T5"})});
    const bool ok = Run(1, kTagEntryCellarPage, [&] {
      for (const int bottle : c.ticked) DoTagDialogChkTag1Click(bottle);
      DoTagDialogTagClearButtonClick();
      if (c.cancel) {
        DoTagDialogCancelBtnClick();
        return false;
      }
      return DoTagDialogOKBtnClick();
    });
    EXPECT_EQ(ok, !c.cancel);
    EXPECT_EQ(Tags(Stored(1)), c.tags);
    EXPECT_EQ(TagWizardSavedRecord(), c.cancel ? 0 : 1);
  }
}

// The duplicate-tag check: tags just handed out are the wine's own and pass;
// a tag another wine holds is told once a run, even when the check is asked
// again while its box waits.
TEST_F(TagWizardRunTest, TheDuplicateCheckPassesHandedOutTagsAndTellsARealOneOnce) {
  OpenNewCellar({Tagged("Mine", 3, {"T1", "T2", "T3"}), Tagged("Theirs", 1, {"X9"})});
  IOCellarSave(true);
  Ini().inisTagNext = "T3";
  std::vector<bool> passed;
  EXPECT_TRUE(Run(1, kTagEntryCellarPage, [&] {
    DoTagDialogChkTag1Click(1);
    DoTagDialogChkTag1Click(2);
    DoTagDialogTagClearButtonClick();
    DoTagDialogTagAutoButtonClick();
    passed.push_back(TagCheckDuplicateTags());
    TagWizardStoreBottle(2, "X9", "", "");
    answerer->WhileShowing([&passed] { passed.push_back(TagCheckDuplicateTags()); });
    passed.push_back(TagCheckDuplicateTags());
    TagWizardStoreBottle(2, "T0005", "", "");
    return DoTagDialogOKBtnClick();
  }));
  EXPECT_EQ(passed, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Shown("Tag X9 is duplicated or already in use."), 1);
  EXPECT_EQ(Tags(Stored(1)), (std::vector<std::string>{"T1", "T0004", "T0005"}));
}

// The Add Wine page's run hands its edits to the caller's record only when
// the bottles changed, writes nothing and leaves "Tag Next" alone.
TEST_F(TagWizardRunTest, AddWinePageRunPassesEditsOnlyThroughTheChangeTest) {
  Ini().inisTagNext = "N0001";
  OpenNewCellar({Tagged("Two", 2, {"T1", "T2"})});
  const std::string stored = Columns(Stored(1));
  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit);
    TCellar page = Stored(1);
    page.Data.sUserNotes1 = "typed on the page";
    TagWizardHooks().ShowDialog = [edit] {
      if (edit) TagWizardStoreBottle(0, "Z9", "", "");
      TagAllocateTags(false);
      return true;
    };
    EXPECT_TRUE(TagEditTags({}, page, 0, 0, kTagNoActivationMessage, kTagEntryAddWinePage, 0, {}));
    EXPECT_EQ(Tags(page), edit ? (std::vector<std::string>{"Z9", "T2"})
                               : (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(page.Data.sUserNotes1, "typed on the page");
    EXPECT_EQ(Ini().inisTagNext, "N0001");
    EXPECT_EQ(Columns(Stored(1)), stored);
  }
}

// One run at a time: a second one is refused and says so.
TEST_F(TagWizardRunTest, ASecondRunIsRefusedWhileOneIsOpen) {
  OpenNewCellar({Tagged("One", 1, {"T1"})});
  bool inner = true;
  EXPECT_TRUE(Run(1, kTagEntryCellarPage, [&] {
    TCellar other = Stored(1);
    inner = TagEditTags({}, other, 0, 0, kTagNoActivationMessage, kTagEntryCellarPage, 0, {});
    return true;
  }));
  EXPECT_FALSE(inner);
  EXPECT_EQ(Shown("The Tag and Rack Wizard is open already"), 1);
  // Closed, it opens again.
  EXPECT_TRUE(Run(1, kTagEntryCellarPage, Ok));
}

// A read-only cellar: OK refuses, and nothing the run did reaches the file.
TEST_F(TagWizardRunTest, ReadOnlyCellarKeepsItsFile) {
  OpenNewCellar({Tagged("Kept", 2, {"T1", "T2"})});
  IOCellarSave(true);
  const std::string file = FileBytes(CellarPath());
  CellarStore().FileReadOnly = true;
  bool okRefused = false;
  Run(1, kTagEntryCellarPage, [&] {
    EXPECT_TRUE(TagWizard().ReadOnly);
    DoTagDialogTagClearButtonClick();
    DoTagDialogButtonClearRackClick();
    okRefused = !DoTagDialogOKBtnClick();
    // The close box is Cancel here.
    DoTagDialogCancelBtnClick();
    return false;
  });
  EXPECT_TRUE(okRefused);
  EXPECT_EQ(Tags(Stored(1)), (std::vector<std::string>{"T1", "T2"}));
  IOCellarSave(true);
  EXPECT_EQ(FileBytes(CellarPath()), file);
}

}  // namespace
