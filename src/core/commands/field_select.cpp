/*
 * Prepares what the field selection dialog shows and turns the user's outcome back into the
 * caller's string. The pick and edit routines fill a setup, let the Answer hook reply when it is
 * set, and otherwise call showDialog and check the outcome. List choices travel as an index into
 * the shown items, while multi-line texts are converted between stored and displayed line breaks.
 * The hooks and the flag against a second field pick are shared by all callers.
 */
#include "core/commands/field_select.h"

#include <string_view>

#include "core/model/field_ids.h"
#include "core/text/csv_codec.h"
#include "core/text/run_log.h"
#include "core/text/text_routines.h"

namespace {

TFldSelectOutcome showDialog(const TFldSelectSetup &setup) {
  const TFldSelectHooks &hooks = FldSelectHooks();
  return hooks.ShowDialog ? hooks.ShowDialog(setup) : TFldSelectOutcome{};
}

constexpr std::string_view kTextPrefix = "Text:";
constexpr std::string_view kStoredLineBreak = "/n";

// Set while FldSelectPickField shows the dialog: a field choice started from a
// handler that runs meanwhile must not set the shared dialog up again under the
// user's hands.
bool g_pickFieldShowing = false;

std::vector<std::string> splitCommaList(const std::string &list) {
  TStringList items;
  CsvSplitInto(',', list, items);
  return items.Items();
}

// The comparison is exact, case included, and the first of several equal items wins.
int indexOf(const std::vector<std::string> &items, const std::string &wanted) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Searching goes on behind each match, so inserted text is not searched again. In "a/nb" the match
// at 1 copies "a" and adds the replacement, then start is 3 and "b" follows. The search text must
// not be empty, or start would stop advancing.
std::string replaceExact(std::string_view text, std::string_view search,
                         std::string_view replacement) {
  std::string out;
  size_t start = 0;
  for (size_t pos = text.find(search); pos != std::string_view::npos;
       pos = text.find(search, start)) {
    out.append(text.substr(start, pos - start));
    out.append(replacement);
    start = pos + search.size();
  }
  out.append(text.substr(start));
  return out;
}

// A text box's line breaks (CR LF, or a lone LF or CR) as the stored "/n".
std::string lineBreaksToStored(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // Steps over the LF of a CR LF pair, so the pair gives one stored break instead of two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.append(kStoredLineBreak);
    } else if (c == '\n') {
      out.append(kStoredLineBreak);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool isTextItem(const std::string &listOrText) {
  return std::string_view(listOrText).substr(0, kTextPrefix.size()) == kTextPrefix;
}

std::string pickFieldOrText(const std::string &current, const std::string &listOrText,
                            const std::string &caption, bool showCancel) {
  TFldSelectSetup setup;
  setup.Caption = caption;
  setup.ShowCancel = showCancel;
  if (isTextItem(listOrText)) {
    setup.Mode = TFldSelectMode::Text;
    setup.Text = listOrText.substr(kTextPrefix.size());
    if (FldSelectHooks().Answer) {
      // The hook sees the text with its "Text:" prefix and its answer goes back unchanged, so it
      // has to supply the prefix itself.
      return FldSelectHooks().Answer(setup.Mode, current, {listOrText}, caption);
    }
    const TFldSelectOutcome outcome = showDialog(setup);
    // The prefix lets the caller tell a typed text from a field name. An accepted empty text still
    // gives "Text:", which keeps it distinct from the blank of a cancel.
    return outcome.Accepted ? std::string(kTextPrefix) + outcome.Text : std::string();
  }

  setup.Mode = TFldSelectMode::Field;
  for (const std::string &item : splitCommaList(listOrText)) {
    setup.Items.push_back(IniDecoratedFieldName(item));
  }
  // The current name is decorated just like the items, since indexOf would otherwise not find it
  // among the shown captions.
  setup.Selected = indexOf(setup.Items, IniDecoratedFieldName(current));
  if (FldSelectHooks().Answer) {
    return FldSelectHooks().Answer(setup.Mode, current, setup.Items, caption);
  }
  const TFldSelectOutcome outcome = showDialog(setup);
  // OK with nothing selected arrives as -1 and answers blank; the upper bound keeps an index from
  // the hook inside the list.
  if (!outcome.Accepted || outcome.Selected < 0 ||
      outcome.Selected >= static_cast<int>(setup.Items.size())) {
    return {};
  }
  return IniStripFieldCaption(setup.Items[static_cast<size_t>(outcome.Selected)]);
}

}  // namespace

TFldSelectHooks &FldSelectHooks() {
  static TFldSelectHooks hooks;
  return hooks;
}

std::string FldSelectPickItem(const std::string &current, const std::string &list,
                              const std::string &caption, bool showCancel) {
  TFldSelectSetup setup;
  setup.Mode = TFldSelectMode::Item;
  setup.Caption = caption;
  setup.ShowCancel = showCancel;
  setup.Items = splitCommaList(list);
  setup.Selected = indexOf(setup.Items, current);
  if (FldSelectHooks().Answer) {
    return FldSelectHooks().Answer(setup.Mode, current, setup.Items, caption);
  }
  const TFldSelectOutcome outcome = showDialog(setup);
  if (!outcome.Accepted || outcome.Selected < 0 ||
      outcome.Selected >= static_cast<int>(setup.Items.size())) {
    return {};
  }
  return setup.Items[static_cast<size_t>(outcome.Selected)];
}

std::string FldSelectPickFieldOrText(const std::string &current, const std::string &listOrText,
                                     const std::string &caption, bool showCancel) {
  return pickFieldOrText(current, listOrText, caption, showCancel);
}

std::string FldSelectPickField(const std::string &current, const std::string &listOrText,
                               const std::string &caption) {
  if (g_pickFieldShowing) {
    LogLine("FldSelectPickField: already showing, kept " + current);
    return current;
  }
  // The destructor clears the flag on every way out, exceptions included; if it stayed set, later
  // calls would answer current without showing the dialog.
  struct ShowingScope {
    ShowingScope() { g_pickFieldShowing = true; }
    ~ShowingScope() { g_pickFieldShowing = false; }
  } showing;
  // A free text keeps its "2005" (a typed year); only a field list holds names.
  const std::string list = isTextItem(listOrText) ? listOrText : StrReplace(listOrText, "2005", "");
  return pickFieldOrText(current, list, caption, true);
}

std::string FldSelectEditText(const std::string &text, const std::string &caption) {
  TFldSelectSetup setup;
  setup.Mode = TFldSelectMode::EditText;
  setup.Caption = caption;
  // The box needs real line breaks, so "one/ntwo" is shown as two lines and becomes "one/ntwo"
  // again on OK. Cancel returns the given text itself, not a converted copy.
  setup.Text = replaceExact(text, kStoredLineBreak, "\r\n");
  if (FldSelectHooks().Answer) {
    return FldSelectHooks().Answer(setup.Mode, text, {text}, caption);
  }
  const TFldSelectOutcome outcome = showDialog(setup);
  return outcome.Accepted ? lineBreaksToStored(outcome.Text) : text;
}
