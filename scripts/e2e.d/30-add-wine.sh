# Adding a wine from the guide on the Add Wine page: six bottles of it are in
# the file and the Cellar page lists it.
e2e_first_start
cellar="$(e2e_cellar)"
label="Basket Press"
e2e_add_from_guide "$label" 6
e2e_find_in_cellar "$label"
e2e_wait "the Cellar page to list the new wine" e2e_logged "Search $label found 1"
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cellar")" = $((E2E_WINES + 1)) ] || e2e_fail "the file does not hold one wine more"
[ "$(e2e_wine_field "$cellar" "$label" Qty)" = 6 ] || e2e_fail "the new wine has no 6 bottles"
