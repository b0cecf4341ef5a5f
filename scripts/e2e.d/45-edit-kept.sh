# What the user typed on the Cellar page stays theirs until they save it or
# drop it. The sample's Sunrise Riesling has 2 bottles, Vintage 2022 and
# Price 20.00.
# - Bottles 1 typed and left, then a search of "Copper": the page still shows
#   the wine with its edit, and Ctrl+S saves Qty 1, with no "does not match".
# - Location typed, then Sort > Winery (Alt+S, W): the question comes first,
#   and Yes saves the Location before the sort. Typed again, then View > Wine
#   Clipboard (Alt+V, D): No drops it. The file keeps the Location saved.
# - Vintage 1800 typed, then a click on the label picture: the year is
#   refused, and nothing more is asked or written. Price 25 typed and left,
#   then the picture chosen: only the stored wine's image changes, and the
#   tool bar's Clear drops the Price. The file keeps 20.00 and the picture.
e2e_first_start
cellar="$(e2e_cellar)"
riesling="Sunrise Riesling"
field_of() { e2e_wine_field "$cellar" "$riesling" "$1"; }
field_is() { [ "$(field_of "$1")" = "$2" ]; }
field_is Qty 2 || e2e_fail "the sample's $riesling has Qty $(field_of Qty)"
field_is Price 20.00 || e2e_fail "the sample's $riesling has Price $(field_of Price)"
show_riesling() { e2e_show_in_cellar Sunrise "$riesling"; }
type_over() { e2e_type_over "$@"; }
# The unsaved-changes question is on the screen; its window.
question() {
  e2e_wait "the question" e2e_dialog Vintrova
  e2e_logged "Displayed Wine has not yet been saved!" || e2e_fail "another question came: $1"
  e2e_dialog Vintrova
}

# 1. A search, then the save.
show_riesling
type_over $E2E_AT_BOTTLES 1
e2e_key Tab
e2e_mark
e2e_search Copper
e2e_wait "the search's wines listed" e2e_logged "< IOCellarSearchCellarAndDisplay"
e2e_key ctrl+s
e2e_wait "the file to hold Qty 1" field_is Qty 1
import -window root "$E2E_DIR/saved-after-search.png"
! e2e_logged "does not match" || e2e_fail "the save after the search said the wine did not match"

# 2. Sort > Winery with Yes, View > Wine Clipboard with No.
show_riesling
type_over $E2E_AT_LOCATION "Shelf 9"
e2e_mark
e2e_key alt+s
e2e_key w
q="$(question "before the sort")"
import -window root "$E2E_DIR/sort-asks.png"
e2e_logged "before you sort the cellar?" || e2e_fail "the question does not name the sort"
e2e_answer Vintrova # Yes
e2e_wait "the sort" e2e_logged "> MainCellarSort"
e2e_activate
show_riesling
type_over $E2E_AT_LOCATION "Shelf 7"
e2e_mark
e2e_key alt+v
e2e_key d
q="$(question "before the clipboard view")"
e2e_logged "before you view the wine clipboard?" ||
  e2e_fail "the question does not name the clipboard view"
e2e_focus "$q"
e2e_click_in "$q" $E2E_AT_QUESTION_NO
e2e_wait "the question to close" e2e_window_gone "$q"
e2e_wait "the wine clipboard shown" e2e_logged "< Clearall"
e2e_view c Cellar

# 3. The label picture.
show_riesling
type_over $E2E_AT_VINTAGE 1800
e2e_mark
e2e_click $E2E_AT_CELLAR_PICTURE
e2e_wait "the refusal" e2e_dialog Vintrova
import -window root "$E2E_DIR/picture-refused-year.png"
e2e_logged 'The Vintage "1800" was not taken' || e2e_fail "the picture's click did not refuse the year"
e2e_answer Vintrova
! e2e_window_titled "Open" >/dev/null || e2e_fail "the picture's file dialog opened after the refusal"
field_is Vintage 2022 || e2e_fail "the file holds Vintage '$(field_of Vintage)'"
picture="$E2E_HOME/Pictures/sunrise label.png"
mkdir -p "$(dirname "$picture")"
convert -size 120x180 xc:gold "$picture"
e2e_activate
type_over $E2E_AT_PRICE 25
e2e_key Tab
e2e_windows_before
e2e_click $E2E_AT_CELLAR_PICTURE
e2e_wait "the file dialog" e2e_new_window
dialog="$(e2e_new_window | head -1)"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_type "$picture"
e2e_key Return
e2e_wait "the dialog to close" e2e_window_gone "$dialog"
linked() { [ -n "$(field_of Image)" ]; }
# The picture goes to the server too; without one the message says so.
e2e_wait "the picture linked, or a message" e2e_box_or_self_closed
! e2e_dialog Vintrova >/dev/null || e2e_answer Vintrova
import -window root "$E2E_DIR/picture-chosen.png"
e2e_activate
e2e_click $E2E_AT_TOOL_CLEAR
e2e_close
e2e_wait_exit
linked || e2e_fail "the cellar names no label image for $riesling"
field_is Price 20.00 || e2e_fail "the file holds Price $(field_of Price) after Clear"
field_is Vintage 2022 || e2e_fail "the file holds Vintage '$(field_of Vintage)'"
field_is Qty 1 || e2e_fail "the file holds Qty $(field_of Qty)"
field_is Location "Shelf 9" ||
  e2e_fail "the file holds Location '$(field_of Location)', not the one saved by Yes"
