# An edit of the shown wine, then the window closed as a window manager's
# close button does: the edit is in the file.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hillside Cabernet"
word="Hillside"
e2e_find_in_cellar "$word"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
e2e_click $E2E_AT_LOCATION
e2e_type Garage
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Location)" = Garage ] ||
  e2e_fail "the edited location is not in the file"
