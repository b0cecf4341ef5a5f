# A wine typed on the Add Wine page rather than taken from the guide: Clear,
# its winery, label and variety, Vintage 2022, Price 15.00, White, then at
# once (well within a second: before the page display reads the page, where
# the machine is quick enough) 2 in Bottles and Tab, and the add button.
# Leaving Bottles shows the page again from the wine the program holds: the
# fields typed just before stay on the page, and the wine in the cellar file
# has every one of them.
e2e_first_start
cellar="$(e2e_cellar)"
label="Test Label"
e2e_view g "Add Wine"
e2e_click $E2E_AT_ADDWINE_CLEAR
e2e_click $E2E_AT_ADDWINE_WINERY
e2e_type "Zzyzx Cellars"
e2e_click $E2E_AT_ADDWINE_LABEL
e2e_type "$label"
e2e_click $E2E_AT_ADDWINE_VARIETY
e2e_type Merlot
e2e_mark
# Vintage 2022, Price 15.00, White, 2 in Bottles and Tab in one go, as a quick
# typist does them: the X server has them all at once, whatever the journey's
# own pace.
w="$(e2e_main_window)" || e2e_fail "no main window"
e2e_acted
xdotool mousemove --window "$w" $E2E_AT_ADDWINE_VINTAGE click 1 key --delay 30 2 0 2 2 \
  mousemove --window "$w" $E2E_AT_ADDWINE_PRICE click 1 key --delay 30 1 5 period 0 0 \
  mousemove --window "$w" $E2E_AT_ADDWINE_WHITE click 1 \
  mousemove --window "$w" $E2E_AT_BOTTLES click 1 key --delay 30 ctrl+a 2 Tab
# The page shown again from the wine held, once Bottles is left: its name
# holds the vintage.
# (awk reads to the end: the journeys run with pipefail.)
shown_again() {
  e2e_since_mark | awk '/sAddWineBottlesExit/ { left = 1 }
    left && !shown && /> MainDisplayAddWinePageRecord/ { shown = $0 } END { print shown }' | grep .
}
e2e_wait "the page shown again after Bottles" shown_again
shown_again | grep -F "> MainDisplayAddWinePageRecord 2022 Zzyzx Cellars" >/dev/null ||
  e2e_fail "the page shown again after Bottles lost the typed vintage: $(shown_again)"
# What the wine held came from the typing alone when the page display had
# not read the page since the vintage was typed. A machine too slow to type
# within the display's pause has the page read before the Tab: the page and
# the file are checked all the same.
e2e_since_mark | awk '/EVENT: sAddWineVintage/ { typed = 1 } typed && /> MainDisplayAddWinePageRecord/ {
    shown = 1 } typed && !shown && /Timer UpdatePageRecordFromScreen/ { late = 1 } END { exit late }' ||
  echo "$E2E_NAME: the page display read the page before the Tab (a slow machine)"
e2e_wait "the page display's reading after Bottles" e2e_read_after_bottles
e2e_click $E2E_AT_TOOL_ADD
e2e_answer_wizard             # the Tag and Rack Wizard on the new bottles: OK
e2e_answer                    # "2 bottles of ... added to your cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cellar")" = $((E2E_WINES + 1)) ] || e2e_fail "the file does not hold one wine more"
for check in "Winery=Zzyzx Cellars" "Variety=Merlot" "Vintage=2022" "Price=15.00" \
  "Wine Type=W" "Qty=2"; do
  field="${check%%=*}"
  got="$(e2e_wine_field "$cellar" "$label" "$field")"
  [ "$got" = "${check#*=}" ] || e2e_fail "the added wine's $field is '$got', not '${check#*=}'"
done
