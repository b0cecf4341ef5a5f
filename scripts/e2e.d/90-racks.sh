# The Tag and Rack Wizard from "Tags & Racks" on the Cellar page: the wine's
# places are cleared, a click on an empty location places one of its bottles
# there, a drag moves that bottle to another, and OK keeps the place in the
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
xdotool windowfocus --sync "$wizard" 2>/dev/null || xdotool windowfocus "$wizard"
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
e2e_press_return "$wizard"
e2e_wait "the wizard to close" e2e_window_gone "$wizard"
e2e_close
e2e_wait_exit
place="$(e2e_wine_field "$cellar" "$label" "$rackColumns")"
[ "$(echo "$place" | tr ';,' '\n\n' | grep -c .)" = 1 ] ||
  e2e_fail "the file holds not one placed bottle of the wine: $place"
e2e_mark
e2e_start
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" "$rackColumns")" = "$place" ] ||
  e2e_fail "the restart lost the rack place"
