# The Tag and Rack Wizard from "Tags & Racks" on the Cellar page: the wine's
# places are cleared, a click on an empty location places one of its bottles
# there, a drag moves that bottle to another; bottles 7 and 8 get new tags
# (ticked, cleared, allocated), after which a click on bottle 1's tag asks
# nothing and a double click edits it. OK keeps the place and the tags in the
# file, also after a restart. What the racks show is read from the screen.
# The file's column of the bottles' rack columns.
rackColumns="Rack Cols"
e2e_first_start
cellar="$(e2e_cellar)"
label="Hollow Tawny"
word="Tawny"
[ -n "$(e2e_wine_field "$cellar" "$label" "$rackColumns" | tr -d ';,')" ] ||
  e2e_fail "the sample wine has no rack places"
e2e_activate
e2e_find_in_cellar "$word"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
e2e_click $E2E_AT_TOOL_TAGS
e2e_wait "the Tag and Rack Wizard" e2e_wizard_window
wizard="$(e2e_wizard_window)"
e2e_wait "the wine's bottles in the rack" e2e_rack_cell "$wizard" "$E2E_THIS_WINE"
import -window root "$E2E_DIR/wizard.png"
# "Clear Selected Rack Locations" with no bottle ticked clears every place.
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$wizard"
e2e_key alt+s
e2e_wait "the wine's places cleared" e2e_no_rack_cell "$wizard" "$E2E_THIS_WINE"
read -r x y < <(e2e_rack_cell "$wizard" "$E2E_EMPTY_CELL") || e2e_fail "no empty location"
xdotool mousemove --window "$wizard" "$x" "$y" click 1
e2e_wait "a bottle placed by the click" e2e_rack_cell "$wizard" "$E2E_THIS_WINE"
read -r bx by < <(e2e_rack_cell "$wizard" "$E2E_THIS_WINE")
[ "$bx $by" = "$x $y" ] || e2e_fail "the bottle is not where the click was"
# A drag to the third empty location found moves it there.
read -r tx ty < <(e2e_rack_cell "$wizard" "$E2E_EMPTY_CELL" 3) || e2e_fail "no location to move to"
xdotool mousemove --window "$wizard" "$bx" "$by" mousedown 1
xdotool mousemove --window "$wizard" $(((bx + tx) / 2)) $(((by + ty) / 2))
xdotool mousemove --window "$wizard" "$tx" "$ty" mouseup 1
moved() { [ "$(e2e_rack_cell "$wizard" "$E2E_THIS_WINE")" = "$tx $ty" ]; }
e2e_wait "the bottle moved by the drag" moved
import -window root "$E2E_DIR/racks.png"
tagsBefore="$(e2e_wine_field "$cellar" "$label" Tags | tr ';' '\n' | sort)"
read -r tickX tickY <<<"$E2E_AT_WIZARD_TICK1"
for row in 7 8; do
  e2e_click_in "$wizard" "$tickX" $((tickY + (row - 1) * E2E_WIZARD_ROW_HEIGHT))
done
e2e_key alt+c
e2e_key alt+a
# The tags just handed out are the wine's own: no box. A double click edits.
read -r tagX tagY <<<"$E2E_AT_WIZARD_TAG1"
e2e_click_in "$wizard" "$tagX" "$tagY"
xdotool mousemove --window "$wizard" "$tagX" "$tagY" click --repeat 2 --delay 80 1
e2e_key ctrl+a
e2e_type 1009999
e2e_key Return
import -window root "$E2E_DIR/tags.png"
e2e_press_return "$wizard"
e2e_wait "the wizard to close" e2e_window_gone "$wizard"
# The wizard's OK saves the cellar; a close asked meanwhile is refused.
e2e_wait "the cellar saved after the wizard" e2e_logged "< DoMainSpeedButtonTagsClick"
e2e_close
e2e_wait_exit
place="$(e2e_wine_field "$cellar" "$label" "$rackColumns")"
[ "$(echo "$place" | tr ';,' '\n\n' | grep -c .)" = 1 ] ||
  e2e_fail "the file holds not one placed bottle of the wine: $place"
! e2e_log_after 0 | grep -F "is duplicated or already in use" >/dev/null ||
  e2e_fail "a tag of the wine was called a duplicate"
tags="$(e2e_wine_field "$cellar" "$label" Tags | tr ';' '\n' | sort)"
[ "$(echo "$tags" | grep -c .)" = 8 ] && [ "$(echo "$tags" | sort -u | grep -c .)" = 8 ] &&
  echo "$tags" | grep -x 1009999 >/dev/null &&
  [ "$(comm -12 <(echo "$tagsBefore") <(echo "$tags") | grep -c .)" = 5 ] ||
  e2e_fail "the file does not hold the wine's new tags: $(echo $tags)"
e2e_mark
e2e_start
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" "$rackColumns")" = "$place" ] ||
  e2e_fail "the restart lost the rack place"
