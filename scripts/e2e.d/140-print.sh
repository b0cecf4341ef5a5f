# Printing on a machine without printers: File > Print a Report (Ctrl+P)
# opens the print dialog, whose printer box offers "PDF file"; a report of
# the sample cellar is printed there under a typed file name, and the PDF
# holds the sample wines. The tool bar's Print prints the Cellar page as
# listed, every rack location whole, and prints it the same again after a
# report of one line per bottle ("[ Rack Contents ]"). Then File > Print Barcoded Tags (Ctrl+T) prints a
# run of new tags to a PDF file, whose barcodes scan as the tags. Closed with
# Escape, as after every print, the dialog leaves the lengths it shows in
# inches as the settings file holds them, in millimetres.
e2e_first_start
cellar="$(e2e_cellar)"
printed="$E2E_HOME/Documents/Sample wines.pdf"
page="$E2E_HOME/Documents/Cellar page.pdf"
racks="$E2E_HOME/Documents/Racks.pdf"
again="$E2E_HOME/Documents/Cellar page again.pdf"
tags="$E2E_HOME/Documents/New tags.pdf"

# Types the file name into the save dialog that a print to "PDF file" opens.
e2e_pdf_file_name() {
  e2e_wait "the file dialog" e2e_dialog "Print to a PDF File — Vintrova"
  local w
  w="$(e2e_dialog "Print to a PDF File — Vintrova")"
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$w"
  e2e_key ctrl+a
  e2e_type "$1"
  e2e_key Return
  e2e_wait "the file dialog to close" e2e_window_gone "$w"
}

# Prints into the file what the print dialog offers: e2e_print_pdf FILE
# OPEN [KEYS...] opens the dialog with the command OPEN, gives the keys to its
# report box and presses its Print (alt+p).
e2e_print_pdf() {
  local file="$1" open="$2" dialog
  shift 2
  e2e_activate
  e2e_mark
  "$open"
  e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
  dialog="$(e2e_dialog "Print — Vintrova")"
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
  [ $# -eq 0 ] || e2e_key "$@"
  import -window "$dialog" "$E2E_DIR/print-$(basename "$file" .pdf | tr ' ' -).png" 2>/dev/null || true
  e2e_key alt+p
  e2e_pdf_file_name "$file"
  e2e_wait "the PDF $file" test -s "$file"
  e2e_wait "the print dialog to close" e2e_window_gone "$dialog"
}
e2e_open_page_print() { e2e_click $E2E_AT_TOOL_PRINT; }
e2e_open_report_print() { e2e_key ctrl+p; }

e2e_print_pdf "$page" e2e_open_page_print
e2e_wait "the tool bar's Print to print the page" e2e_logged "DoPrintButtonClick 0 ( Cellar Page View )"
pdftotext -layout "$page" "$E2E_DIR/page.txt"
places="$(grep -o "Sample Rack:[0-9-]*" "$E2E_DIR/page.txt" || true)"
[ -n "$places" ] || e2e_fail "the Cellar page print shows no rack location"
if grep -v -x "Sample Rack:[0-9]*-[0-9][0-9]*" <<<"$places"; then
  e2e_fail "the Cellar page print cuts rack locations"
fi

# The report box has the keyboard: the first report, "[ Inventory Check ]".
e2e_print_pdf "$printed" e2e_open_report_print Down
text="$(pdftotext -layout "$printed" -)"
grep -q "Page 1" <<<"$text" || e2e_fail "the report has no page header"
while read -r winery; do
  [ -n "$winery" ] || continue
  grep -qF "$winery" <<<"$text" || e2e_fail "the report does not show the winery $winery"
done < <(e2e_column "$cellar" Winery | sort -u | head -5)

# From "[ Inventory Check ]" on to the third report after it.
e2e_print_pdf "$racks" e2e_open_report_print Down Down Down
# The PDF says which report it is, once written whole: the run log may drop
# the line that would say so in the burst of the report's rows.
racks_printed() { [[ "$(pdftotext -layout "$racks" - 2>/dev/null)" == *"[ Rack Contents ]"* ]]; }
e2e_wait "the report printed to be the rack contents" racks_printed
e2e_print_pdf "$again" e2e_open_page_print
pdftotext -layout "$again" "$E2E_DIR/again.txt"
diff "$E2E_DIR/page.txt" "$E2E_DIR/again.txt" >"$E2E_DIR/page.diff" ||
  e2e_fail "the Cellar page printed after the rack contents differs: $(head -6 "$E2E_DIR/page.diff")"

e2e_activate
e2e_key ctrl+t
e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
dialog="$(e2e_dialog "Print — Vintrova")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_key alt+p
e2e_answer "( Print Barcoded Tags ) — Vintrova" # Number of Tags: the sheet's 12
e2e_answer "( Print Barcoded Tags ) — Vintrova" # Starting Tag Number: as offered
e2e_pdf_file_name "$tags"
e2e_wait "the PDF of the tags" test -s "$tags"
pdftoppm -r 300 -png -f 1 -l 1 "$tags" "$E2E_DIR/tags"
scanned="$(zbarimg --raw -q "$E2E_DIR"/tags*.png | sort | tr '\n' ' ')"
[ "$(wc -w <<<"$scanned")" = 12 ] || e2e_fail "12 tags printed, $scanned scanned"

e2e_activate
e2e_key ctrl+t
e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
dialog="$(e2e_dialog "Print — Vintrova")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_key Escape
e2e_wait "the print dialog to close" e2e_window_gone "$dialog"
e2e_close
e2e_wait_exit
settings="$(e2e_user_dir)/Config/Tapvel.ini"
for setting in "Printer Custom Width(mm)=150" "Printer Custom Height(mm)=250" \
  "Printer Top Margin(mm)=10.0" "Printer Left Margin(mm)=10.0"; do
  grep -aqxF "$setting"$'\r' "$settings" ||
    e2e_fail "the print dialog changed $setting: $(grep -a "^${setting%%=*}=" "$settings" | tr -d '\r')"
done
