# Scanning with a barcode scanner, which types the code and presses Return:
# the Add Wine page's "Scan" adds a bottle of the guide's wine of a bottle's
# barcode; after every bottle was given a tag number, the Barcode Wizard of
# the Cellar page takes the bottle of a typed tag out. The file holds both,
# also after a restart.

# Waits for the scanning window of the mode and clicks its code field, as the
# user does before scanning; scan names the window.
scan_window() {
  local title="$1 Wines By Scanning the $2 — Vintrova"
  e2e_wait "the scanning window" e2e_dialog "$title"
  scan="$(e2e_dialog "$title")"
  e2e_click_in "$scan" $E2E_AT_SCAN_CODE
}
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
e2e_answer Vintrova             # "One bottle of ... added to your cellar"
e2e_wait "the add" e2e_logged "Add (1) "
close_scan_window
e2e_activate
e2e_key alt+t t                 # Tools > Allocate a Unique Tag Number to Every Bottle
e2e_answer                      # the first number: 1000001 as offered
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Qty)" = $((bottles + 1)) ] ||
  e2e_fail "the scanned bottle is not in the file"
wine="$(e2e_tagged_wine "$cellar" 1000001)"
stock="$(e2e_wine_number_field "$cellar" "$wine" Qty)"

e2e_restart
e2e_view c Cellar
e2e_activate
e2e_key alt+t b                 # Tools > Barcode Wizard on the Cellar page: take-out by tag
scan_window Tapvel Tag
e2e_type 1000001
e2e_key Return
e2e_answer Vintrova             # "Tapvel one bottle of ...?"
e2e_answer Vintrova             # the take-out's end message
e2e_wait "the queued tag taken" e2e_logged "Tag Read Q:"
close_scan_window
e2e_close
e2e_wait_exit
after="$(e2e_wine_number_field "$cellar" "$wine" Qty)"
[ "$after" = $((stock - 1)) ] || e2e_fail "stock $stock of the tagged wine became $after"
e2e_wine_number_field "$cellar" "$wine" Tags | grep -w 1000001 >/dev/null &&
  e2e_fail "the tag 1000001 is still in the file"
e2e_wine_number_field "$cellar" "$wine" Log | grep "1 Bottle Tapveled - Stock is $after" >/dev/null ||
  e2e_fail "the wine's log has no take-out line"

e2e_restart
e2e_close
e2e_wait_exit
[ "$(e2e_wine_number_field "$cellar" "$wine" Qty)" = "$after" ] ||
  e2e_fail "the restart lost the take-out"
