# An edit of the Cellar page that cannot be saved (the wine's three names
# emptied) holds the window when the user closes it: the message says why and
# the program stays with the edit. When the system asks the program to end
# (SIGTERM, as at a logout), it says so once more and ends; the cellar keeps
# the wine as it was stored.
e2e_first_start
cellar="$(e2e_cellar)"
riesling="Sunrise Riesling"
e2e_activate
e2e_show_in_cellar Sunrise "$riesling"
for at in "$E2E_AT_WINERY" "$E2E_AT_ADDWINE_LABEL" "$E2E_AT_ADDWINE_VARIETY"; do
  e2e_click $at
  e2e_key ctrl+a BackSpace
done
e2e_key Tab
e2e_mark
e2e_close
e2e_wait "the message that the edit was not saved" e2e_dialog Vintrova
e2e_logged "have not been saved" || e2e_fail "another message came at the close"
import -window root "$E2E_DIR/close-refused.png"
e2e_answer Vintrova
e2e_wait "the close to be refused" e2e_logged "Close Query refused: the Cellar page's edit was not saved"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended with the edit"
# The system's request: the message comes again (or closes by itself), then
# the program ends.
ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
ended_or_answered() {
  ended && return 0
  if e2e_dialog Vintrova >/dev/null; then e2e_answer Vintrova; fi
  ended
}
kill -TERM "$E2E_PID"
e2e_wait "the program to end at the system's request" ended_or_answered
E2E_STATUS=0
wait "$E2E_PID" || E2E_STATUS=$?
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
[ "$(e2e_wines_named "$cellar" "$riesling")" = 1 ] ||
  e2e_fail "the cellar lost $riesling's names"
[ "$(e2e_wine_field "$cellar" "$riesling" Winery)" = "Copper Canyon Vineyards" ] ||
  e2e_fail "the file holds the winery '$(e2e_wine_field "$cellar" "$riesling" Winery)'"
