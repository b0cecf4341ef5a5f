/*
 * Checks how the preference page turns stored settings into what is shown and back, and how its
 * password buttons work. The first tests call conversion functions directly, often with settings
 * placed in Ini(). The password tests queue the typed answers first, press the button, and then
 * read the stored value and the log. Their steps build on one another, since a password set in one
 * step decides which questions the next one asks.
 */
#include "core/commands/pref_options.h"

#include <gtest/gtest.h>

#include "core/commands/cellar_world_fixture.h"
#include "core/model/field_id_enum.h"
#include "core/text/ini_passwords.h"

namespace {

class PrefOptionsTest : public CellarWorldTest {};

TEST_F(PrefOptionsTest, TagAndRackSettings) {
  // A leading D in either letter case switches tags off, and a Y switches automatic tags on. The
  // two are independent, so "DY" keeps the automatic choice while tags are off. A blank setting
  // means enabled but not automatic.
  const struct {
    const char *tagEnable;
    bool enabled;
    bool automatic;
  } tags[] = {{"", true, false},   {" ", true, false},   {"Y", true, true},
              {"DY", false, true}, {"dN", false, false}, {"N", true, false}};
  for (const auto &t : tags) {
    Ini().inisTagEnable = t.tagEnable;
    EXPECT_EQ(PrefTagsEnabled(), t.enabled) << t.tagEnable;
    EXPECT_EQ(PrefTagsAuto(), t.automatic) << t.tagEnable;
  }
  EXPECT_EQ(PrefTagEnableValue(true, false), "N");
  EXPECT_EQ(PrefTagEnableValue(false, true), "DY");
  // The side is read from what follows the first letter, so Y or N in front makes no difference to
  // finding it. An unknown side gives 0.
  EXPECT_EQ(PrefRackSideIndex("YRight"), 3);
  EXPECT_EQ(PrefRackSideIndex("NTop"), 2);
  EXPECT_EQ(PrefRackSideIndex("Yx"), 0);
  // Letters E in front of the number are removed in either case, even when doubled.
  EXPECT_EQ(PrefNextTagStored("eE1000005"), "1000005");
  // The box shows the next tag to print while the setting holds the one before it, so 1000010 is
  // stored as 1000009. A 1 is stored as blank, not as 0.
  EXPECT_EQ(PrefPreviousPrintedTagStored("E1000010"), "1000009");
  EXPECT_EQ(PrefPreviousPrintedTagStored("1"), "");
  EXPECT_EQ(PrefPreviousPrintedTagStored("3000000010"), "3000000009");
  // This number is too large for 64 bits, so the subtraction must not go through a machine
  // integer. The borrow also makes the result one digit shorter.
  EXPECT_EQ(PrefPreviousPrintedTagStored("100000000000000000000"), "99999999999999999999");
}

TEST_F(PrefOptionsTest, NextTagToPrintIsTheFirstTagAboveThePrintedOne) {
  TCellar tagged = Wine("Acme", "Reserve", "Shiraz", 1);
  CellarSetField(tagged, xID2005Tags, 0, "1000020");
  OpenNewCellar({Wine("Zephyr", "Estate", "Merlot", 1), tagged});
  Ini().inisPreviousPrintedTag = "1000010";
  // The untagged wine is passed over, and 1000020 is the first tag above 1000010, so the gap
  // between them is skipped. Once no tag lies above the printed one, the next number is offered,
  // here 1000031.
  EXPECT_EQ(PrefNextTagToPrintShown(), "1000020");
  Ini().inisPreviousPrintedTag = "1000030";
  EXPECT_EQ(PrefNextTagToPrintShown(), "1000031");
  Ini().inisPreviousPrintedTag = "99999999999999999999";
  EXPECT_EQ(PrefNextTagToPrintShown(), "100000000000000000000");
}

TEST_F(PrefOptionsTest, ExchangeRatesAndSounds) {
  // A blank rate is shown as 1.0 but stays blank when edited. Zero, a negative number and plain
  // text become 1.0 in both.
  const struct {
    const char *rate;
    const char *shown;
    const char *edited;
  } rates[] = {{"", "1.0", ""},       {"0", "1.0", "1.0"},      {"-2", "1.0", "1.0"},
               {"0.5", "0.5", "0.5"}, {"1.35", "1.35", "1.35"}, {"abc", "1.0", "1.0"}};
  for (const auto &r : rates) {
    EXPECT_EQ(PrefExchangeRateShown(r.rate), r.shown) << r.rate;
    EXPECT_EQ(PrefExchangeRateEdited(r.rate), r.edited) << r.rate;
  }
  EXPECT_EQ(PrefSoundShown("Y"), "");
  EXPECT_EQ(PrefSoundShown("-"), "");
  // A blank sound is stored as "-", and "-" is shown as blank above, so the two conversions agree.
  EXPECT_EQ(PrefSoundStored(" "), "-");
}

TEST_F(PrefOptionsTest, UserFieldNameCheck) {
  // Twelve names are checked together: ten user fields, then two user notes. Each case changes one
  // slot of this base.
  std::array<std::string, 12> base;
  for (int n = 0; n < 10; ++n) base[n] = "User Field " + std::to_string(n + 1);
  base[10] = "User Notes 1";
  base[11] = "User Notes 2";
  // A name that clashes with a built-in field gets a full stop added, and a blank one gets its
  // default back. A duplicate is reported but left as typed, and it is found in spite of the
  // different letter case.
  const struct {
    int slot;
    const char *typed;
    const char *corrected;  // the slot's name afterwards
    const char *message;    // the start of the message, blank when none
  } cases[] = {
      {0, "User Field 1", "User Field 1", ""},
      {1, "Vintage", "Vintage.", "The name you have chosen for User Field 2 conflicts"},
      {11, "", "User Notes 2", "You cannot have a blank name for User Notes 2"},
      {10, "user field 1", "user field 1", "user field 1 is duplicated"},
  };
  for (const auto &c : cases) {
    // The check corrects the array in place, so each case needs a fresh copy.
    std::array<std::string, 12> names = base;
    names[c.slot] = c.typed;
    const std::string message = PrefCheckUserFieldNames(names);
    EXPECT_EQ(names[c.slot], c.corrected) << c.typed;
    EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << c.typed;
    // The comparison above looks only at the start of the message and passes for any message when
    // none is expected, so this line is the one that proves there was none.
    EXPECT_EQ(message.empty(), std::string(c.message).empty());
  }
  // Two blank names are no duplicates: the first is named by the blank check.
  std::array<std::string, 12> blanks = base;
  blanks[3] = blanks[4] = "";
  EXPECT_NE(PrefCheckUserFieldNames(blanks).find("User Field 4"), std::string::npos);
  // Slots count from 0 and names from 1, so slot 3 is User Field 4.
  EXPECT_EQ(blanks[3], "User Field 4");
}

TEST_F(PrefOptionsTest, HeaderCellRule) {
  using Cells = std::array<bool, 4>;
  // With 14 a cell holding "Custom Text" stays enabled. With 18 just the cells that hold it are
  // switched off, whatever their place.
  EXPECT_EQ(PrefHeaderCellsEnabled(14, "Custom Text", "", "", ""), (Cells{true, true, true, true}));
  EXPECT_EQ(PrefHeaderCellsEnabled(18, "Custom Text", "", "", ""),
            (Cells{false, true, true, true}));
  EXPECT_EQ(PrefHeaderCellsEnabled(18, "", "Custom Text", "Custom Text", ""),
            (Cells{true, false, false, true}));
}

TEST_F(PrefOptionsTest, PasswordsAreStoredAsVerifiersAndNeverLogged) {
  OpenNewCellar({Wine("Acme", "Reserve", "Shiraz")});
  // The flag is cleared so that finding it set further down shows that the cellar password changed
  // the cellar.
  CellarStore().IsChanged = false;
  // New global read-only password.
  answerer->AnswerInput("Secret1");
  PrefPasswordButton(TPrefPassword::GlobalReadOnly);
  EXPECT_TRUE(IniIsLocalPasswordHash(Ini().inisGlobalReadOnlyModePassword));
  // Passwords match in any letter case: Secret1 was typed, and both SECRET1 and secret1 are
  // accepted.
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisGlobalReadOnlyModePassword, "SECRET1"));
  EXPECT_TRUE(Logged("Global password protection will be applied"));
  // A wrong current password keeps it.
  answerer->AnswerInput("wrong");
  // Only one answer is queued, because a wrong current password ends the command before a new one
  // is asked for.
  PrefPasswordButton(TPrefPassword::GlobalReadOnly);
  EXPECT_TRUE(Logged("Sorry - that was not the current password"));
  EXPECT_TRUE(IniLocalPasswordMatches(Ini().inisGlobalReadOnlyModePassword, "secret1"));
  // The right one and a blank new one remove it.
  answerer->AnswerInput("secret1");
  // With a password set there are two questions, the current one and then the new one, so the
  // answers must be queued in that order.
  answerer->AnswerInput("");
  PrefPasswordButton(TPrefPassword::GlobalReadOnly);
  EXPECT_EQ(Ini().inisGlobalReadOnlyModePassword, "");
  EXPECT_TRUE(Logged("Password protection removed."));

  // The cellar's read-only password: a verifier, and the cellar is changed.
  answerer->AnswerInput("Cellar9");
  PrefPasswordButton(TPrefPassword::CellarReadOnly);
  EXPECT_TRUE(IniIsLocalPasswordHash(CellarStore().ReadOnlyPassword));
  EXPECT_TRUE(CellarStore().IsChanged);
  // A blank new record-deletion password when none was set says nothing.
  answerer->AnswerInput("");
  PrefPasswordButton(TPrefPassword::RecordDeletion);
  EXPECT_EQ(Ini().inisRecordDeletionPassword, "");

  // The access password: a verifier too, checked without its clear text.
  answerer->AnswerInput("Door7");
  PrefPasswordButton(TPrefPassword::CellarAccess);
  EXPECT_TRUE(IniIsLocalPasswordHash(Ini().inisAccessPassword));
  EXPECT_TRUE(Logged("Cellar Access password protection applied to this cellar."));
  // With the access password set, the first answer is taken as the current one, so Door8 is
  // refused and does not replace Door7.
  answerer->AnswerInput("Door8");
  PrefPasswordButton(TPrefPassword::CellarAccess);
  EXPECT_TRUE(Logged("Sorry - that was not the correct access password for this cellar"));
  EXPECT_TRUE(PrefPasswordIsSet(TPrefPassword::CellarAccess));
  answerer->AnswerInput("door7");
  answerer->AnswerInput("");
  PrefPasswordButton(TPrefPassword::CellarAccess);
  EXPECT_FALSE(PrefPasswordIsSet(TPrefPassword::CellarAccess));

  // This comes last so that it covers the log of all the steps above.
  for (const char *typed : {"Secret1", "SECRET1", "Cellar9", "Door7"})
    EXPECT_FALSE(Logged(typed)) << typed;
}

TEST_F(PrefOptionsTest, WebCellarsRefuseProtection) {
  CellarStore().sCellarFileName = Ini().sIniCellarFolder + "www.Web Cellar.clr";
  for (TPrefPassword kind : {TPrefPassword::GlobalReadOnly, TPrefPassword::CellarReadOnly,
                             TPrefPassword::CellarAccess, TPrefPassword::RecordDeletion}) {
    PrefPasswordButton(kind);
    EXPECT_FALSE(PrefPasswordIsSet(kind));
  }
  EXPECT_TRUE(Logged("You cannot apply Record Deletion protection to web cellars"));
  EXPECT_EQ(answerer->PendingAnswers(), 0U);
}

TEST_F(PrefOptionsTest, AutosaveMinutes) {
  // 30000 is 500 minutes in seconds. The 500 is cut to 120 minutes, and the running countdown must
  // drop with it to 120 * 60 = 7200, or the next save would still wait for the old time.
  Hub().MainAutosaveCountdown = 30000;
  PrefSaveAutosave("500", true);
  EXPECT_EQ(Ini().inisCellarAutosaveMinutes, "120");
  EXPECT_EQ(Hub().MainAutosaveCountdown, 7200);
}

}  // namespace
