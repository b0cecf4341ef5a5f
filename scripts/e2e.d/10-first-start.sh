# First start: within seconds and without a click, the first run makes the
# sample cellar from the shipped guide and the Cellar page lists its wines.
e2e_first_start
[ "$E2E_WINES" -ge 40 ] || e2e_fail "the sample cellar holds $E2E_WINES wines, not 40 or more"
e2e_logged "BgndDisplayTask Cellar $E2E_WINES Wines displayed" ||
  e2e_fail "the Cellar page does not list the sample's $E2E_WINES wines"
# The next plain start opens it again: it is the user's cellar now.
e2e_close
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_mark
e2e_start
e2e_wait "the sample cellar to open again" e2e_logged "<  CellarUserOpenCellar $(e2e_cellar)"
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_logged "Creating a small Sample Cellar" && e2e_fail "the second start made the sample again"
[ "$(e2e_wines "$(e2e_cellar)")" = "$E2E_WINES" ] || e2e_fail "the sample cellar changed"
# Closed again on the page it opened on, untouched: the settings stay as the
# first close wrote them (the panels of a page not shown keep their heights),
# but for the page it opened on.
ini="$(e2e_user_dir)/Config/Tapvel.ini"
[ -f "$ini" ] || e2e_fail "no settings file"
grep -v '^Most Recent Start Page=' "$ini" >"$E2E_DIR/settings-before"
e2e_close
e2e_wait_exit
grep -v '^Most Recent Start Page=' "$ini" >"$E2E_DIR/settings-after"
diff "$E2E_DIR/settings-before" "$E2E_DIR/settings-after" >"$E2E_DIR/settings.diff" ||
  e2e_fail "a plain start and close changed settings: $(tr '\n' ' ' <"$E2E_DIR/settings.diff")"
