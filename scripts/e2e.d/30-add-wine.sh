# Adding a wine from the guide on the Add Wine page: six bottles of it are in
# the file and the Cellar page lists it. Then a report sorted for the print
# (File > Print a Report, "[ Menu ]") is previewed and closed, and two more
# bottles of the wine are added to its stock: the wine has eight, and every
# other wine is in the file as it was.
e2e_first_start
cellar="$(e2e_cellar)"
before="$(e2e_wine_rows "$cellar")"
label="Basket Press"
e2e_add_from_guide "$label" 6
e2e_find_in_cellar "$label"
e2e_wait "the Cellar page to list the new wine" e2e_logged "Search $label found 1"

e2e_activate
e2e_mark
e2e_key ctrl+p
e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
dialog="$(e2e_dialog "Print — Vintrova")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
# The report box has the keyboard: "[ Menu ]" is the third report.
e2e_key Down Down Down
e2e_key alt+v
e2e_wait "the preview" e2e_window_titled "Tapveled Report"
e2e_wait "the preview to be the menu" e2e_logged "> DoPrint [ Menu ]"
preview="$(e2e_window_titled "Tapveled Report")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$preview"
e2e_key Escape
e2e_wait "the preview to close" e2e_window_gone "$preview"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_key Escape
e2e_wait "the print dialog to close" e2e_window_gone "$dialog"

e2e_add_from_guide "$label" 2 more
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cellar")" = $((E2E_WINES + 1)) ] || e2e_fail "the file does not hold one wine more"
[ "$(e2e_wine_field "$cellar" "$label" Qty)" = 8 ] || e2e_fail "the new wine has no 8 bottles"
[ "$(e2e_wine_rows "$cellar" "$label")" = "$before" ] ||
  e2e_fail "another wine changed: $(diff <(echo "$before") <(e2e_wine_rows "$cellar" "$label") | head -4)"
