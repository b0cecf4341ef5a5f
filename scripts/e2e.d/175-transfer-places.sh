# Wines of a second cellar whose bottles lie in "Sample Rack", as the sample
# cellar's own do, taken into the sample cellar from the Cellar grid's popup.
# "Copy All Bottles" of a wine at places the sample's wines hold: the copy
# arrives with its tags and without those places, and the message says how
# many; the sample then has no place with two bottles, by its file and by the
# Tag and Rack Wizard's own check. "Move 1 Bottle" and "Move All Bottles" of
# two wines at places the sample has free: they keep them there, and the grid
# here shows the wines as the file holds them, with no stock and no place,
# also after a further click.
e2e_first_start
sample="$(e2e_cellar)"
e2e_close
e2e_wait_exit
second="$(e2e_user_dir)/Cellars/Second.clr"
# The second cellar: the sample's racks and three wines of its own (tags the
# sample does not use). "Placed Label" lies at columns 1-4 of row 1, where the
# sample's Creekside, Morning Frost, Lighthouse and Terrace Pinot lie;
# "Single Label" at column 9 of row 1 and "Triple Label" in column 10, which
# the sample has free.
# A wine of its own in "Sample Rack": label, bottles, tags, columns, rows.
placed() {
  local name="Sample Rack"
  printf '{"from": 2, "Winery": "Zzyzx Cellars", "Label": "%s", "Qty": "%s", "Tags": "%s",
    "Rack Names": "%s", "Rack Cols": "%s", "Rack Rows": "%s",
    "Location": "", "SKU": "", "Barcode": ""}' "$1" "$2" "$3" \
    "$(for _ in $(seq "$2"); do printf '%s;' "$name"; done | sed 's/;$//')" "$4" "$5"
}
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" make "$sample" "$second" "[
  $(placed "Placed Label" 4 "9000001;9000002;9000003;9000004" "1;2;3;4" "1;1;1;1"),
  $(placed "Single Label" 1 9000011 9 1),
  $(placed "Triple Label" 3 "9000021;9000022;9000023" "10;10;10" "1;2;3")]"
# The places of a cellar's bottles in stock, "rack column-row", one a line.
places() {
  "$E2E_PYTHON" - "$1" <<'EOF'
import csv, sys
text = open(sys.argv[1], encoding="cp1252", newline="").read()
lines = text.split("\r\n")
header = next(csv.reader([lines[1]]))
for line in lines[2:lines.index("EOF")]:
    wine = dict(zip(header, next(csv.reader([line]))))
    names, cols, rack_rows = (wine[k].split(";") for k in ("Rack Names", "Rack Cols", "Rack Rows"))
    for b in range(int(float(wine["Qty"] or 0))):
        if b < len(names) and names[b]:
            print(f"{names[b]} {cols[b] if b < len(cols) else ''}-{rack_rows[b] if b < len(rack_rows) else ''}")
EOF
}
taken_before="$(places "$sample" | sort)"
e2e_mark
e2e_start "$second"
e2e_wait "the second cellar to open" e2e_logged "<  CellarUserOpenCellar $second"
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_activate

# Lists the wine of that label alone and shows it on the Cellar page.
show_wine() {
  e2e_find_in_cellar "$1"
  e2e_wait "$1 on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$1"
}
# The first row of the grid as the screen shows it.
grid_row() {
  local w y
  w="$(e2e_main_window)"
  y=$((${E2E_AT_GRID_ROW1#* } - E2E_GRID_ROW_HEIGHT / 2))
  import -window "$w" -crop "1200x$((E2E_GRID_ROW_HEIGHT - 2))+4+$y" +repage "$1"
}
# True when the first row of the grid looks as the picture.
grid_row_is() {
  grid_row "$E2E_DIR/row.png" &&
    [ "$(compare -metric AE "$1" "$E2E_DIR/row.png" null: 2>&1)" = 0 ]
}

show_wine Placed
e2e_mark
e2e_transfer 6 "Move Record To Cellar" "$sample" # "Copy All Bottles in This Record to Cellar ..."
e2e_wait "the copy's message" e2e_logged " (plus their Tag and Rack information) copied to $sample"
import -window root "$E2E_DIR/copied.png"
e2e_logged "4 bottle(s) arrived in $sample without a rack location" ||
  e2e_fail "the copy's message does not say that 4 bottles arrived without a place"
e2e_answer

# "Move 1 Bottle", then "Move All Bottles": each wine's row is drawn again
# from the file, and a click on it later keeps it so: a fresh listing of the
# wine draws the same row.
moved_row_matches() {
  local label="$1" ups="$2" title="$3"
  show_wine "$label"
  e2e_mark
  e2e_transfer "$ups" "$title" "$sample"
  e2e_wait "the transfer of $label" e2e_logged "< CellarIO: CellarTransfer"
  e2e_wait "the second cellar open again" e2e_logged "< IOCellarOpenTheCellar $second"
  e2e_mark
  e2e_click $E2E_AT_GRID_ROW1
  e2e_wait "$label on the page again" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
  grid_row "$E2E_DIR/$label-moved.png"
  import -window root "$E2E_DIR/$label-moved-screen.png"
  show_wine "$label"
  e2e_mark
  e2e_click $E2E_AT_GRID_ROW1
  e2e_wait "$label on the page again" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
  e2e_wait_softly "the listed row" grid_row_is "$E2E_DIR/$label-moved.png" ||
    e2e_fail "after the move the grid row of $label is not the row of the wine as the file holds it"
}
moved_row_matches Single 7 "Transfer Wine To Cellar" # "Move 1 Bottle to Cellar ..."
moved_row_matches Triple 5 "Move Record To Cellar"   # "Move All Bottles in This Record to Cellar ..."
e2e_close
e2e_wait_exit

for label in "Single Label" "Triple Label"; do
  [ "$(e2e_wine_field "$second" "$label" Qty)" = 0 ] &&
    [ -z "$(e2e_wine_field "$second" "$label" "Rack Names")" ] ||
    e2e_fail "the second cellar still holds bottles of $label"
done
[ "$(e2e_wine_field "$sample" "Placed Label" Tags)" = "9000001;9000002;9000003;9000004" ] ||
  e2e_fail "the copy lost its tags: $(e2e_wine_field "$sample" "Placed Label" Tags)"
[ -z "$(e2e_wine_field "$sample" "Placed Label" "Rack Names" | tr -d ';')" ] ||
  e2e_fail "the copy holds places: $(e2e_wine_field "$sample" "Placed Label" "Rack Cols")"
[ "$(e2e_wine_field "$sample" "Single Label" "Rack Cols")" = 9 ] &&
  [ "$(e2e_wine_field "$sample" "Triple Label" "Rack Rows")" = "1;2;3" ] ||
  e2e_fail "the moved bottles lost the free places they had"
doubled="$(places "$sample" | sort | uniq -d)"
[ -z "$doubled" ] || e2e_fail "places of the sample hold two bottles: $(echo $doubled)"
added="$(places "$sample" | sort | comm -23 - <(echo "$taken_before") | tr '\n' '|')"
[ "$added" = "Sample Rack 10-1|Sample Rack 10-2|Sample Rack 10-3|Sample Rack 9-1|" ] ||
  e2e_fail "the places taken in the sample are not the moved bottles' own: $added"

# The wizard's own check in the sample cellar, on a wine of "Sample Rack".
e2e_mark
e2e_start "$sample"
e2e_wait "the sample cellar to open" e2e_logged "<  CellarUserOpenCellar $sample"
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_activate
e2e_find_in_cellar Creekside
e2e_wait "the sample's Creekside listed" e2e_grid_row_shown 1
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "Creekside on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*Creekside"
e2e_click $E2E_AT_TOOL_TAGS
e2e_wait "the Tag and Rack Wizard" e2e_wizard_window
wizard="$(e2e_wizard_window)"
e2e_wait "the wine's bottles in the rack" e2e_rack_cell "$wizard" "$E2E_THIS_WINE"
e2e_mark
e2e_click_in "$wizard" $E2E_AT_WIZARD_DUPLICATES
e2e_wait "the check's message" e2e_logged "more than 1 bottle assigned"
e2e_wait "the check's message box" e2e_dialog Vintrova
import -window root "$E2E_DIR/duplicates.png"
e2e_logged "No location in this rack has more than 1 bottle assigned" ||
  e2e_fail "the wizard finds places with two bottles"
e2e_answer Vintrova
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$wizard"
e2e_key Escape
e2e_wait "the wizard to close" e2e_window_gone "$wizard"
e2e_close
e2e_wait_exit
