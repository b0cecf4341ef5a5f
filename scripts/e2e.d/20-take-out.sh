# Taking a bottle out with the tool bar: the file holds one bottle less and
# the wine's log the take-out line, also after a restart.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hollow Tawny"
word="Tawny"
before="$(e2e_wine_field "$cellar" "$label" Qty)"
e2e_find_in_cellar "$word"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
e2e_click $E2E_AT_TOOL_FIRST
e2e_answer                      # "Tapvel one bottle of ...?"
e2e_answer                      # "One bottle of ... tapveled"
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
