# An edit of the Cellar page's wine stays the user's through every command.
# The sample's Sunrise Riesling has Price 20.00 and no Location.
# - Price 25 typed and left, then Sort > Winery (Alt+S, W): the question
#   comes, and Cancel (Escape) goes back to the edit: the sort does not run,
#   the page still shows the price typed, and Ctrl+S saves Price 25.00.
# - Location "Shelf 9" typed, then View > Match Food and Wine (Alt+V, F): the
#   question comes first, and Cancel keeps the edit for Ctrl+S. Then Location
#   "Shelf 8" and Cellar > Reopen Cellar > 0 (Alt+C, R, 0): the question comes,
#   and Yes saves the Location before the cellar opens again.
# - The wine copied to a second cellar from the grid's popup, then Location
#   "Shelf 7" typed: the page keeps the wine and its list, and the window's
#   close saves the Location.
e2e_first_start
cellar="$(e2e_cellar)"
e2e_close
e2e_wait_exit
second="$(e2e_user_dir)/Cellars/Second.clr"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" make "$cellar" "$second" '[{"from": 2}]'
riesling="Sunrise Riesling"
field_of() { e2e_wine_field "$cellar" "$riesling" "$1"; }
field_is() { [ "$(field_of "$1")" = "$2" ]; }
field_is Price 20.00 || e2e_fail "the sample's $riesling has Price $(field_of Price)"
field_is Location "" || e2e_fail "the sample's $riesling has Location $(field_of Location)"
e2e_restart
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_activate

show_riesling() { e2e_show_in_cellar Sunrise "$riesling"; }
# Types the text over the box at the place and leaves it with Tab.
type_over() {
  e2e_type_over "$@"
  e2e_key Tab
}
# The unsaved-changes question naming the command's action is on the screen.
question_for() {
  e2e_wait "the question" e2e_dialog Vintrova
  e2e_logged "Displayed Wine has not yet been saved!" || e2e_fail "another question came"
  e2e_logged "Do you want to save these changes before you $1?" ||
    e2e_fail "the question does not name the action '$1'"
}
# Cancel: Escape on the question, which closes.
cancel_question() {
  local q
  q="$(e2e_dialog Vintrova)"
  e2e_focus "$q"
  e2e_key Escape
  e2e_wait "the question to close" e2e_window_gone "$q"
  e2e_wait "the command to stop at Cancel" e2e_logged "the command stops (Cancel)"
}

# 1. Cancel goes back to the edit.
show_riesling
type_over $E2E_AT_PRICE 25
e2e_mark
e2e_key alt+s
e2e_key w
question_for "sort the cellar"
import -window root "$E2E_DIR/sort-asks.png"
cancel_question
! e2e_logged "> MainCellarSort" || e2e_fail "the sort ran after Cancel"
import -window root "$E2E_DIR/after-cancel.png"
e2e_activate
e2e_key ctrl+s
e2e_wait "the file to hold Price 25.00" field_is Price 25.00

# 2. Match Food and Wine asks; Reopen Cellar asks.
show_riesling
type_over $E2E_AT_LOCATION "Shelf 9"
e2e_mark
e2e_key alt+v
e2e_key f
question_for "match food and wine"
cancel_question
! e2e_window_titled "Match" >/dev/null || e2e_fail "the food window opened after Cancel"
e2e_activate
e2e_key ctrl+s
e2e_wait "the file to hold Location Shelf 9" field_is Location "Shelf 9"
show_riesling
type_over $E2E_AT_LOCATION "Shelf 8"
e2e_mark
e2e_key alt+c
e2e_key r
e2e_key 0
question_for "open a cellar"
e2e_answer Vintrova # Yes
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $cellar"
e2e_wait "the file to hold Location Shelf 8" field_is Location "Shelf 8"

# 3. An edit typed after a copy is an edit.
e2e_activate
show_riesling
e2e_mark
e2e_transfer 6 "Move Record To Cellar" "$second" # "Copy All Bottles in This Record to Cellar ..."
e2e_wait "the copy's message" e2e_logged " (plus their Tag and Rack information) copied to $second"
e2e_answer
[ "$(e2e_wines_named "$second" "$riesling")" = 1 ] || e2e_fail "the second cellar has no $riesling"
e2e_activate
e2e_mark
type_over $E2E_AT_LOCATION "Shelf 7"
e2e_grid_row_shown 1 || e2e_fail "the typing emptied the list: it was read as a search"
import -window root "$E2E_DIR/edit-after-copy.png"
e2e_close
e2e_wait_exit
field_is Location "Shelf 7" || e2e_fail "the file holds Location '$(field_of Location)' after the close"
field_is Price 25.00 || e2e_fail "the file holds Price $(field_of Price)"
