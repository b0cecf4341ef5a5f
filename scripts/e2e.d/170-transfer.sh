# A wine of a second cellar copied into the sample cellar from the Cellar
# grid's popup, then one of its bottles moved there too, which is refused (its
# tag is in use there now); the Location then typed and saved. The second
# cellar holds its wines as they were but the typed location; the sample cellar
# holds the copy with its winemaker notes and one "Bottles added" line.
e2e_first_start
sample="$(e2e_cellar)"
e2e_close
e2e_wait_exit
second="$(e2e_user_dir)/Cellars/Second.clr"
# The sample's first wine and a wine of its own with four tagged bottles
# (tags the sample does not use) and winemaker notes, as wines 1 and 2.
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" make "$sample" "$second" '[{"from": 1},
  {"from": 2, "Winery": "Zzyzx Cellars", "Label": "Test Label", "Qty": "4", "Location": "",
   "Tags": "9000001;9000002;9000003;9000004", "Rack Names": "", "Rack Cols": "", "Rack Rows": "",
   "Winemaker Notes": "Dark fruit and a long finish", "SKU": "", "Barcode": ""}]'
other_before="$(e2e_wine_rows "$second" "Test Label")"
x_fields() {
  local column
  for column in Winery Label Vintage Qty Tags "Rack Names" Price "Winemaker Notes"; do
    e2e_wine_field "$1" "Test Label" "$column"
  done
}
x_before="$(x_fields "$second")"
e2e_mark
e2e_start "$second"
e2e_wait "the second cellar to open" e2e_logged "<  CellarUserOpenCellar $second"
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_activate
e2e_find_in_cellar Zzyzx
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*Zzyzx Cellars"

e2e_mark
transfers="$E2E_MARK"
e2e_transfer 6 "Move Record To Cellar" "$sample" # "Copy All Bottles in This Record to Cellar ..."
e2e_wait "the copy's message" e2e_logged " (plus their Tag and Rack information) copied to $sample"
e2e_answer
e2e_mark
e2e_transfer 7 "Transfer Wine To Cellar" "$sample" # "Move 1 Bottle to Cellar ..."
e2e_wait "the refusal" e2e_logged "is already in use in $sample"
import -window root "$E2E_DIR/refusal.png"
e2e_mark
e2e_answer
# The transfer ends with the second cellar open again; the page settles once
# its wines are listed again.
listed_again() {
  e2e_since_mark | awk -v opened="< IOCellarOpenTheCellar $second" '
    index($0, opened) { reopened = 1 } reopened && /BgndDisplayTask Cellar [0-9]+ Wines displayed/ {
    listed = 1 } END { exit !listed }'
}
e2e_wait "the second cellar open again" e2e_logged "< IOCellarOpenTheCellar $second"
e2e_wait "the second cellar listed again" listed_again

e2e_mark
e2e_click $E2E_AT_LOCATION
e2e_type Garage
e2e_key ctrl+s
# A question here would offer another wine's winery name for this wine; it
# comes before the save writes the file.
location_saved() { [ "$(e2e_wine_field "$second" "Test Label" Location)" = Garage ]; }
saved_or_asked() { e2e_dialog >/dev/null || location_saved; }
e2e_wait "the location saved, or a question" saved_or_asked
if e2e_dialog >/dev/null; then
  import -window root "$E2E_DIR/question.png"
  e2e_fail "saving the location asks: $(e2e_logged_re 'Confirm[A-Za-z]*: .*' || true)"
fi
e2e_close
e2e_wait_exit
# The page showed no wine but this one from the transfers on (the sample
# cellar's wines were in the store while the transfers' boxes were up).
E2E_MARK="$transfers"
shown="$(e2e_since_mark | grep -a -E '> MainDisplayCellarPageRecord +[[:alnum:]]' |
  grep -v 'Zzyzx Cellars' || true)"
[ -z "$shown" ] || e2e_fail "the Cellar page showed another cellar's wine: $shown"

[ "$(e2e_wines "$second")" = 2 ] || e2e_fail "the second cellar holds $(e2e_wines "$second") wines"
[ "$(e2e_wine_rows "$second" "Test Label")" = "$other_before" ] ||
  e2e_fail "the second cellar's other wine changed"
[ "$(x_fields "$second")" = "$x_before" ] ||
  e2e_fail "the wine changed beyond its location: $(x_fields "$second" | tr '\n' '|')"
[ "$(e2e_wine_field "$second" "Test Label" Location)" = Garage ] ||
  e2e_fail "the typed location was not saved"

[ "$(e2e_wines "$sample")" = $((E2E_WINES + 1)) ] ||
  e2e_fail "the sample cellar holds $(e2e_wines "$sample") wines, not $((E2E_WINES + 1))"
[ "$(e2e_wine_field "$sample" "Test Label" Qty)" = 4 ] || e2e_fail "the copy has not 4 bottles"
[ "$(e2e_wine_field "$sample" "Test Label" "Winemaker Notes")" = "Dark fruit and a long finish" ] ||
  e2e_fail "the copy lost its winemaker notes"
added="$(e2e_wine_field "$sample" "Test Label" Log | grep -o "4 Bottles added" | wc -l)"
[ "$added" = 1 ] || e2e_fail "the copy's log says $added times that 4 bottles were added"
