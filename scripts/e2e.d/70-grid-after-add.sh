# A wine shown on the Cellar page, then a wine added on the Add Wine page: the
# Cellar page lists the whole cellar with the new wine, not the wine shown
# before, and Clear Search keeps it so.
e2e_first_start
label="Basket Press"
e2e_activate
e2e_mark
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "a wine on the Cellar page" e2e_logged "> MainDisplayCellarPageRecord"
e2e_mark
e2e_key alt+v g                 # View > Wine Guide: the Add Wine page
e2e_wait "the Add Wine page" e2e_logged "== EVENT: WineReference1"
e2e_type "$label"
e2e_key Return
e2e_wait "the guide's wine listed" e2e_logged "Search $label found 1"
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "the guide's wine on the page" e2e_logged_re "> MainDisplayAddWinePageRecord .*$label"
e2e_click $E2E_AT_BOTTLES
e2e_key ctrl+a
e2e_type 2
e2e_key Tab
e2e_click $E2E_AT_TOOL_ADD
e2e_answer                      # "2 bottles of ... added to your cellar"
e2e_activate
e2e_mark
e2e_key alt+v c                 # View > Cellar
e2e_wait "the Cellar page" e2e_logged "== EVENT: Cellar1 Cellar1Click"
wines=$((E2E_WINES + 1))
e2e_wait "the whole cellar listed" e2e_logged "BgndDisplayTask Cellar $wines Wines displayed"
import -window root "$E2E_DIR/cellar-after-add.png"
e2e_mark
e2e_click $E2E_AT_CLEAR_SEARCH
e2e_wait "the cellar listed after Clear Search" \
  e2e_logged_re "BgndDisplayTask Cellar [0-9]+ Wines displayed"
e2e_logged "BgndDisplayTask Cellar $wines Wines displayed" ||
  e2e_fail "Clear Search lists $(e2e_logged_re 'Cellar [0-9]+ Wines'), not $wines wines"
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$(e2e_cellar)")" = "$wines" ] || e2e_fail "the file does not hold one wine more"
