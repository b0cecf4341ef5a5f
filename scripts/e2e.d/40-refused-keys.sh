# Everyday edits that must leave a wine as it was, on the sample cellar's
# Sunrise Riesling (2 bottles with tags and rack places, Price 20.00) and
# Copper Red (Price 29.00):
# - "x" typed after Bottles' 2, answered with Return, and Ctrl+S;
# - "x" typed over the selected Price, then at once a click on the Add Wine
#   tab, the refusal left to close itself;
# - 33 typed over Copper Red's Price, its row clicked again, "Displayed Wine
#   has not yet been saved!" answered No with the mouse, and Down on the grid;
# - on the Add Wine page a typed wine whose Bottles get 3 and a refused "x":
#   it is added with 3 bottles;
# - in fresh homes, 2022 typed over the Riesling's 2022 and its row
#   right-clicked: the question answered with Return, whose release comes up
#   over the grid, takes no bottle out.
# After each the cellar file holds the wines' Qty, Tags, rack places and Price
# as before.
places() {
  local field
  for field in Qty Tags "Rack Names" "Rack Cols" "Rack Rows" Price "User Notes 1"; do
    printf '%s=%s;' "$field" "$(e2e_wine_field "$1" "$2" "$field")"
  done
}
kept() {
  local now
  now="$(places "$1" "$2")"
  [ "$now" = "$3" ] || e2e_fail "after $4 $2 holds $now, not $3"
}
no_box() { ! e2e_dialog >/dev/null; }
riesling="Sunrise Riesling"
red="Copper Red"

e2e_first_start
cellar="$(e2e_cellar)"
riesling_before="$(places "$cellar" "$riesling")"
red_before="$(places "$cellar" "$red")"
case "$riesling_before" in
  "Qty=2;Tags=1000205;1000206;"*"Price=20.00;"*) ;;
  *) e2e_fail "the sample's $riesling is $riesling_before" ;;
esac

# Bottles: the refusal holds the keyboard, and the box is not left meanwhile.
e2e_find_in_cellar Sunrise
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$riesling"
e2e_click $E2E_AT_BOTTLES
e2e_key End
e2e_mark
e2e_type x
e2e_wait "the refusal" e2e_dialog Vintrova
import -window root "$E2E_DIR/bottles-refused.png"
e2e_answer Vintrova
e2e_logged '"x" was not taken: the Bottles box takes only a whole number of 0 or more.' ||
  e2e_fail "the refusal did not name the Bottles box"
! e2e_logged sCellarBottlesExit || e2e_fail "Bottles was left while its refusal was up"
e2e_activate
e2e_key ctrl+s
e2e_close
e2e_wait_exit
kept "$cellar" "$riesling" "$riesling_before" "the letter refused in Bottles"

# Price: a click on the Add Wine tab follows the letter at once.
e2e_restart
e2e_find_in_cellar Sunrise
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$riesling"
e2e_mark
e2e_click $E2E_AT_PRICE
e2e_key ctrl+a
e2e_type x
e2e_click $E2E_AT_ADDWINE_TAB
e2e_wait "the refusal" e2e_logged '"x" was not taken: the Price box'
e2e_wait "the refusal to close itself" e2e_logged "TConfirm AntiFreeze CloseModal"
e2e_wait "no box on the screen" no_box
e2e_close
e2e_wait_exit
kept "$cellar" "$riesling" "$riesling_before" "the letter refused in Price"

# A declined save, then a key on the grid.
e2e_restart
e2e_find_in_cellar Copper
e2e_wait "the wines listed" e2e_logged "Search Copper found"
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$red"
e2e_click $E2E_AT_PRICE
e2e_key ctrl+a
e2e_type 33
e2e_mark
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "the question" e2e_dialog Vintrova
question="$(e2e_dialog Vintrova)"
e2e_logged "Displayed Wine has not yet been saved!" || e2e_fail "another question came"
e2e_focus "$question"
e2e_click_in "$question" $E2E_AT_QUESTION_NO
e2e_wait "the question to close" e2e_window_gone "$question"
e2e_wait "the stored wine on the page again" \
  e2e_logged_re "> MainDisplayCellarPageRecord .*$red"
import -window root "$E2E_DIR/declined.png"
e2e_activate
e2e_mark
e2e_key Down
e2e_wait "the grid's key" e2e_logged StringGridCellarWinesKeyUp
e2e_close
e2e_wait_exit
kept "$cellar" "$red" "$red_before" "the declined save"

# A typed wine on the Add Wine page whose Bottles refuse a letter after 3.
e2e_restart
e2e_view g "Add Wine"
e2e_click $E2E_AT_ADDWINE_CLEAR
e2e_click $E2E_AT_ADDWINE_WINERY
e2e_type "Zzyzx Cellars"
e2e_click $E2E_AT_ADDWINE_LABEL
e2e_type "Test Label"
e2e_click $E2E_AT_ADDWINE_VARIETY
e2e_type Merlot
e2e_click $E2E_AT_ADDWINE_VINTAGE
e2e_type 2022
e2e_click $E2E_AT_ADDWINE_PRICE
e2e_type 15.00
e2e_click $E2E_AT_ADDWINE_WHITE
e2e_click $E2E_AT_BOTTLES
e2e_key ctrl+a
e2e_type 3x
e2e_answer Vintrova
e2e_activate
e2e_mark
e2e_click $E2E_AT_BOTTLES
e2e_key Tab
e2e_wait "the page display's reading after Bottles" e2e_read_after_bottles
e2e_click $E2E_AT_TOOL_ADD
e2e_answer_wizard             # the Tag and Rack Wizard on the new bottles: OK
e2e_answer                    # "3 bottles of ... added to your cellar"
e2e_logged "3 bottles of 2022 Zzyzx Cellars" || e2e_fail "the add did not say 3 bottles"
e2e_close
e2e_wait_exit
kept "$cellar" "$red" "$red_before" "the typed wine's add"
kept "$cellar" "$riesling" "$riesling_before" "the typed wine's add"
[ "$(e2e_wine_field "$cellar" "Test Label" Qty)" = 3 ] ||
  e2e_fail "the typed wine has Qty $(e2e_wine_field "$cellar" "Test Label" Qty), not 3"

# The Return that answers the question, a few times: its release comes up
# over the grid at its own moment.
for try in 1 2 3; do
  e2e_first_start
  cellar="$(e2e_cellar)"
  e2e_type_vintage Sunrise "$riesling" 2022
  e2e_click $E2E_AT_GRID_ROW1 3
  e2e_wait "the question" e2e_dialog Vintrova
  e2e_answer Vintrova
  e2e_wait "the grid's popup" e2e_logged MainPopupCellarMenuPopup
  e2e_key Escape
  e2e_close
  e2e_wait_exit
  ! e2e_logged StringGridCellarWinesKeyUp || e2e_fail "try $try: the answer's Return reached the grid"
  kept "$cellar" "$riesling" "$riesling_before" "try $try of the answered question"
done
