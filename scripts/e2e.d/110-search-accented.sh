# A Cellar page search for a word with an accented letter, typed with keys:
# "Rosé" lists every wine of the sample cellar whose name holds it, however
# the file stores the "é", and each of them shows as a row of the grid.
e2e_first_start
cellar="$(e2e_cellar)"
wanted="$(e2e_wines_named "$cellar" "Rosé")"
[ "$wanted" -gt 0 ] || e2e_fail "the sample cellar holds no wine named Rosé"
e2e_activate
# The run log holds the text as the program keeps it (one byte for the "é"):
# it is read as bytes.
found() {
  e2e_runlog >/dev/null || return 1
  e2e_since_mark | LC_ALL=C grep -aoE "Search Ros.{1,2} found [0-9]+" |
    tail -1 | grep -oE "[0-9]+$"
}
searched() {
  e2e_runlog >/dev/null || return 1
  e2e_since_mark | LC_ALL=C grep -aqE "Search Ros[^ ]* found [0-9]+"
}
# xdotool types a letter the X keyboard map lacks by mapping it for that one
# key press, and a busy program can read the press after the map is put back:
# the "é" is then lost. The "é" gets a key of its own first; a search that
# still went out without it is typed again.
"$E2E_PYTHON" "$E2E_DIR_LIB/xclient.py" keysym eacute || e2e_fail "no key for the é"
for attempt in 1 2 3; do
  e2e_find_in_cellar "Rosé"
  e2e_wait "the search to end" searched
  found >/dev/null && break
done
e2e_wait "the search for Rosé to end" found
import -window root "$E2E_DIR/search-accented.png"
[ "$(found)" = "$wanted" ] || e2e_fail "the search found $(found) wines, not the $wanted named Rosé"
for row in $(seq 1 "$wanted"); do
  e2e_grid_row_shown "$row" || e2e_fail "the grid shows no wine in row $row of $wanted"
done
e2e_close
e2e_wait_exit
