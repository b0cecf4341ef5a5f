# A wine shown on the Cellar page, then a wine added on the Add Wine page: the
# Cellar page lists the whole cellar with the new wine, not the wine shown
# before; after a search for one wine, the tool bar's Clear lists them all
# again. What the grid shows is read from the screen.
e2e_first_start
cellar="$(e2e_cellar)"
label="Basket Press"
wines=$((E2E_WINES + 1))
e2e_activate
e2e_mark
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "a wine on the Cellar page" e2e_logged "> MainDisplayCellarPageRecord"
e2e_add_from_guide "$label" 2
e2e_view c Cellar
e2e_wait "the Cellar page to list the whole cellar" e2e_grid_row_shown 10
import -window root "$E2E_DIR/cellar-after-add.png"
e2e_mark
e2e_search "$label"
e2e_wait "the search to list one wine" e2e_logged "Search $label found 1"
e2e_wait "the grid to show only it" eval '! e2e_grid_row_shown 2'
e2e_click $E2E_AT_TOOL_CLEAR
e2e_wait "Clear to list the whole cellar" e2e_grid_row_shown 10
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cellar")" = "$wines" ] || e2e_fail "the file does not hold one wine more"
