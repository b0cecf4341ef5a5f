# The shown wine's winery typed anew on the Cellar page and saved with Ctrl+S:
# the program asks before it changes a winery name, and Yes writes it.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hillside Cabernet"
e2e_find_in_cellar Hillside
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
before="$(e2e_wine_field "$cellar" "$label" Winery)"
e2e_mark
e2e_click $E2E_AT_WINERY
e2e_key ctrl+a
e2e_type "Ridgeline Estate"
e2e_key ctrl+s
e2e_wait "the winery question" e2e_dialog
import -window root "$E2E_DIR/question.png"
e2e_answer
e2e_wait "the change written" e2e_logged "RuleAction Modified"
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Winery)" = "Ridgeline Estate" ] ||
  e2e_fail "the file holds the winery $(e2e_wine_field "$cellar" "$label" Winery), not the one typed (was $before)"
[ "$(e2e_wines "$cellar")" = "$E2E_WINES" ] || e2e_fail "the cellar holds $(e2e_wines "$cellar") wines"
