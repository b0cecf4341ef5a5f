# A bottle of Kestrel Ridge taken out with the question's note left empty. The
# wine keeps no winemaker notes of its own, so the Cellar page shows the
# guide's: they stay the guide's, and the file's Winemaker Notes stay empty.
# The wine's log gains the take-out line, on the line after the last entry,
# and nothing else; its User Notes 1 are as they were.
e2e_first_start
cellar="$(e2e_cellar)"
label="Kestrel Ridge"
before="$(e2e_wine_field "$cellar" "$label" Qty)"
log="$(e2e_wine_field "$cellar" "$label" Log)"
notes1="$(e2e_wine_field "$cellar" "$label" "User Notes 1")"
[ -z "$(e2e_wine_field "$cellar" "$label" "Winemaker Notes")" ] ||
  e2e_fail "the sample's $label has winemaker notes of its own"
e2e_find_in_cellar "$label"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
import -window root "$E2E_DIR/guide-notes.png"
e2e_click $E2E_AT_TOOL_FIRST
e2e_wait "the take-out question" e2e_dialog Vintrova
import -window root "$E2E_DIR/question.png"
e2e_answer Vintrova             # "Tapvel one bottle of ...?": OK, the note empty
e2e_answer Vintrova             # "Changes to ... saved"
e2e_close
e2e_wait_exit
after="$(e2e_wine_field "$cellar" "$label" Qty)"
[ "$after" = $((before - 1)) ] || e2e_fail "stock $before became $after, not $((before - 1))"
notes="$(e2e_wine_field "$cellar" "$label" "Winemaker Notes")"
[ -z "$notes" ] || e2e_fail "the guide's notes were saved as the wine's own: $notes"
[ "$(e2e_wine_field "$cellar" "$label" "User Notes 1")" = "$notes1" ] ||
  e2e_fail "the empty note changed User Notes 1"
logged="$(e2e_wine_field "$cellar" "$label" Log)"
[ "${logged#"$log"}" != "$logged" ] || e2e_fail "the log lost its entries: $logged"
entry="${logged#"$log"}"
echo "$entry" | grep -xE "[0-9]{2} [A-Z][a-z]{2} [0-9]{4} - 1 Bottle Tapveled - Stock is $after valued at [0-9.]+ \[Total [0-9.]+\]/n" >/dev/null ||
  e2e_fail "the log gained '$entry', not the one take-out line"
