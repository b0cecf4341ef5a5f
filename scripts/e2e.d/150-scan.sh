# Scanning with a barcode scanner, which types the code and presses Return:
# the Add Wine page's "Scan" adds a bottle of the guide's wine of a bottle's
# barcode (the Tag and Rack Wizard shows its tag and place, as "Show Tags and
# Racks" asks); the Barcode Wizard of the Cellar page takes the bottle of a
# typed tag out (the sample wines' bottles have tags): the file holds it while
# the message that says so is up, unanswered, and still after the program is
# killed. The file holds both, also after a restart. A take-out undone in the
# scanning window puts the wine back as it was: its line in the file is the
# line it had, a "Date Added" and "Modified" of another day included.

# Waits for the scanning window of the mode and clicks its code field, as the
# user does before scanning; scan names the window.
scan_window() {
  local title="$1 Wines By Scanning the $2 — Vintrova"
  e2e_wait "the scanning window" e2e_dialog "$title"
  scan="$(e2e_dialog "$title")"
  e2e_click_in "$scan" $E2E_AT_SCAN_CODE
}
# True when the file holds the stock for the wine.
stock_in_file() { [ "$(e2e_wine_number_field "$cellar" "$wine" Qty)" = "$1" ]; }
# Escape in the code field closes the window.
close_scan_window() {
  e2e_click_in "$scan" $E2E_AT_SCAN_CODE
  e2e_key Escape
  e2e_wait "the scanning window to close" e2e_window_gone "$scan"
}

e2e_first_start
cellar="$(e2e_cellar)"
label="Kestrel Ridge"           # the guide's wine of the barcode 9399101000113
bottles="$(e2e_wine_field "$cellar" "$label" Qty)"
e2e_view g "Add Wine"
e2e_mark
e2e_click $E2E_AT_ADDWINE_SCAN
scan_window Add Barcode
e2e_type 9399101000113
e2e_key Return
e2e_answer Vintrova             # "... is already in your cellar. Do you want to add to ...?"
e2e_answer_wizard               # the Tag and Rack Wizard on the added bottle: OK
e2e_answer Vintrova             # "One bottle of ... added to your cellar"
e2e_wait "the add" e2e_logged "Add (1) "
close_scan_window
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Qty)" = $((bottles + 1)) ] ||
  e2e_fail "the scanned bottle is not in the file"
# The lowest tag of the file names the bottle to take out.
tag="$(e2e_column "$cellar" Tags | tr ';,' '\n\n' | grep -E '^[0-9]+$' | sort -n | head -1)"
[ -n "$tag" ] || e2e_fail "the cellar has no tagged bottle"
wine="$(e2e_tagged_wine "$cellar" "$tag")"
stock="$(e2e_wine_number_field "$cellar" "$wine" Qty)"

e2e_restart
e2e_view c Cellar
e2e_activate
e2e_key alt+t b                 # Tools > Barcode Wizard on the Cellar page: take-out by tag
scan_window Tapvel Tag
e2e_type "$tag"
e2e_key Return
e2e_answer Vintrova             # "Tapvel one bottle of ...?" (OK only)
e2e_wait "the take-out said" e2e_logged "ConfirmMsg: 1 bottle of "
e2e_wait "its message box" e2e_box_or_self_closed Vintrova
# The message is up and waits for its answer: the file holds the take-out.
# The file is copied at once and read afterwards: the copy was taken while
# the message was up when the message is still up after it. (A message
# nobody answers closes itself; on a loaded machine it may have done so
# before the copy, and the file is then looked at after the stop below.)
if said="$(e2e_dialog Vintrova)"; then
  cp "$cellar" "$E2E_DIR/while-said.clr"
  if e2e_window_gone "$said"; then
    [ "$(e2e_self_closed)" -gt "$E2E_SELF_CLOSED" ] ||
      e2e_fail "the message box went without an answer"
  else
    [ "$(e2e_wine_number_field "$E2E_DIR/while-said.clr" "$wine" Qty)" = $((stock - 1)) ] ||
      e2e_fail "the message says the bottle is taken out and the file does not hold it"
    import -window root "$E2E_DIR/take-out-said.png" 2>/dev/null || true
  fi
fi
e2e_answer Vintrova             # "1 bottle of ... taken out"
# A stop of the program now keeps the take-out.
kill -9 "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
after="$(e2e_wine_number_field "$cellar" "$wine" Qty)"
[ "$after" = $((stock - 1)) ] || e2e_fail "stock $stock of the tagged wine became $after"
e2e_wine_number_field "$cellar" "$wine" Tags | grep -w "$tag" >/dev/null &&
  e2e_fail "the tag $tag is still in the file"
e2e_wine_number_field "$cellar" "$wine" Log | grep "1 Bottle Tapveled - Stock is $after" >/dev/null ||
  e2e_fail "the wine's log has no take-out line"

e2e_restart
e2e_close
e2e_wait_exit
[ "$(e2e_wine_number_field "$cellar" "$wine" Qty)" = "$after" ] ||
  e2e_fail "the restart lost the take-out"

# A wine added and changed on other days: a take-out and its undo in the
# scanning window leave every field of its line as it was but its own log,
# which the comparison leaves out. The file is changed while the program is
# stopped.
tag="$(e2e_column "$cellar" Tags | tr ';,' '\n\n' | grep -E '^[0-9]+$' | sort -n | head -1)"
[ -n "$tag" ] || e2e_fail "the cellar has no tagged bottle left"
wine="$(e2e_tagged_wine "$cellar" "$tag")"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" set "$cellar" "$wine" "Date Added" "27 Nov 2024"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" set "$cellar" "$wine" Modified "28 Nov 2024"
stock="$(e2e_wine_number_field "$cellar" "$wine" Qty)"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" fields "$cellar" "$wine" Log >"$E2E_DIR/wine-before.txt"
e2e_restart
e2e_view c Cellar
e2e_activate
e2e_key alt+t b
scan_window Tapvel Tag
e2e_type "$tag"
e2e_key Return
e2e_answer Vintrova             # "Tapvel one bottle of ...?" (OK only)
e2e_answer Vintrova             # "1 bottle of ... taken out"
stock_in_file $((stock - 1)) || e2e_fail "the second take-out is not in the file"
e2e_mark
e2e_click_in "$scan" $E2E_AT_SCAN_UNDO
e2e_wait "the undo" e2e_logged "------ UndoUndo ------"
e2e_wait "the undo saved" stock_in_file "$stock"
close_scan_window
e2e_close
e2e_wait_exit
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" fields "$cellar" "$wine" Log >"$E2E_DIR/wine-after.txt"
diff "$E2E_DIR/wine-before.txt" "$E2E_DIR/wine-after.txt" >&2 ||
  e2e_fail "the undone take-out left the wine's line changed"
