# Taking a bottle out of a wine whose bottles have places: its tags cleared in
# the Tag and Rack Wizard, Tapvel opens the wizard on it, a double click picks
# a bottle in the rack, and the file holds one bottle less and the wine's log
# the take-out line, also after a restart.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hollow Tawny"
word="Tawny"
before="$(e2e_wine_field "$cellar" "$label" Qty)"
e2e_activate
e2e_find_in_cellar "$word"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
# "Tags & Racks", "Clear Selected Tags" with no bottle ticked, OK.
e2e_click $E2E_AT_TOOL_TAGS
e2e_wait "the Tag and Rack Wizard" e2e_wizard_window
wizard="$(e2e_wizard_window)"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$wizard"
e2e_mark
e2e_key alt+c
e2e_wait "the tags cleared" e2e_logged "NoSender TagClearButtonClick"
e2e_press_return "$wizard"
e2e_wait "the wizard to close" e2e_window_gone "$wizard"
e2e_activate
e2e_click $E2E_AT_TOOL_FIRST
e2e_wait "the Tag and Rack Wizard on the take-out" e2e_wizard_window
wizard="$(e2e_wizard_window)"
e2e_answer "Vintrova"           # "Select which bottle(s) to tapvel ..."
e2e_wait "the wine's bottles in the rack" e2e_rack_cell "$wizard" "$E2E_THIS_WINE"
read -r x y < <(e2e_rack_cell "$wizard" "$E2E_THIS_WINE")
xdotool mousemove --window "$wizard" "$x" "$y" click --repeat 2 --delay 80 1
e2e_answer "Vintrova"           # "A bottle of ... will be tapveled ... when you press OK"
import -window root "$E2E_DIR/take-out.png"
e2e_press_return "$wizard"
e2e_wait "the wizard to close" e2e_window_gone "$wizard"
e2e_answer "Vintrova"           # "One bottle of ... tapveled"
e2e_close
e2e_wait_exit
after="$(e2e_wine_field "$cellar" "$label" Qty)"
[ "$after" = $((before - 1)) ] || e2e_fail "stock $before became $after, not $((before - 1))"
e2e_wine_field "$cellar" "$label" Log | grep "1 Bottle Tapveled - Stock is $after" >/dev/null ||
  e2e_fail "the wine's log has no take-out line"
e2e_mark
e2e_start
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Qty)" = "$after" ] || e2e_fail "the restart lost the take-out"
e2e_wine_field "$cellar" "$label" Log | grep "1 Bottle Tapveled - Stock is $after" >/dev/null ||
  e2e_fail "the restart lost the log line"
