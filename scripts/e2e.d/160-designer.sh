# The tag layout designer from the print dialog: File > Print Barcoded Tags
# (Ctrl+T), Tag Layout; a text added to the tag, dragged into place, aligned
# right and given a width from its menu, the layout saved as a "*.tag" file;
# the factory tag put back and the file opened again, then Save; the tags
# printed into a PDF file carry the text on every tag, and the file keeps it
# where it was placed, as wide as it was made. Then the factory label made
# the default (Tag Layout, "Default Label (4x14)", Save): barcoded tags print
# as labels, 14 rows of the 4 x 14 sheet on a page.
e2e_first_start
template="$E2E_HOME/Documents/Cellar door.tag"
tags="$E2E_HOME/Documents/Tags.pdf"
labels="$E2E_HOME/Documents/Labels.pdf"

# Types the file name into the open or save dialog of that title.
e2e_file_name() {
  e2e_wait "the file dialog" e2e_dialog "$1"
  local w
  w="$(e2e_dialog "$1")"
  e2e_focus "$w"
  e2e_key ctrl+a
  e2e_type "$2"
  e2e_key Return
  e2e_wait "the file dialog to close" e2e_window_gone "$w"
}
# The designer's question box: a dialog of the program other than the
# designer and the print dialog.
e2e_designer_box() {
  local w
  for w in $(e2e_windows); do
    [ "$w" = "$designer" ] || [ "$w" = "$dialog" ] && continue
    [ "$(e2e_window_type "$w")" = DIALOG ] && echo "$w" && return 0
  done
  return 1
}
# The field's menu (a right click on it: a window that was not there), then
# the menu item of that key.
e2e_field_menu() {
  e2e_windows_before
  # A click the loaded display drops is clicked again.
  local try
  for try in 1 2 3 4 5; do
    xdotool mousemove --window "$designer" "$fieldX" "$fieldY" click 3
    E2E_TIMEOUT=10 e2e_wait_softly "the field's menu" e2e_new_window && break
  done
  e2e_wait "the field's menu" e2e_new_window
  local menu
  menu="$(e2e_new_window)"
  e2e_key "$1"
  e2e_wait "the field's menu to close" e2e_window_gone "$menu"
}
# Prints a sheet of new tags as offered into the PDF file.
e2e_print_tags() {
  e2e_focus "$dialog"
  e2e_key alt+p
  e2e_answer "( Print Barcoded Tags ) — Vintrova" # Number of Tags: the sheet's
  e2e_answer "( Print Barcoded Tags ) — Vintrova" # Starting Tag Number: as offered
  e2e_file_name "Print to a PDF File — Vintrova" "$1"
  e2e_wait "the PDF of the tags" test -s "$1"
  e2e_wait "the print dialog to close" e2e_window_gone "$dialog"
}

e2e_open_designer
e2e_click_in "$designer" $E2E_AT_DESIGNER_TEXT
e2e_wait "the text box" e2e_dialog "Enter Text To Print On Every Tag — Vintrova"
box="$(e2e_dialog "Enter Text To Print On Every Tag — Vintrova")"
e2e_focus "$box"
e2e_type "Cellar door"
e2e_key Return
e2e_wait "the text box to close" e2e_window_gone "$box"
# The new text sits in the tag's top-left corner: dragged down and right.
read -r fromX fromY <<<"$E2E_AT_DESIGNER_CORNER"
xdotool mousemove --window "$designer" "$fromX" "$fromY" sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove --window "$designer" $((fromX + 10)) $((fromY + 10)) sleep 0.2 \
  mousemove --window "$designer" $((fromX + 40)) $((fromY + 100)) sleep 0.3 mouseup 1
fieldX=$((fromX + 40)) fieldY=$((fromY + 100))
# Aligned right, the text keeps the width typed for it: 40 mm.
e2e_field_menu r                    # Align Right
e2e_field_menu w                    # Field Width
e2e_wait "the width box" e2e_designer_box
box="$(e2e_designer_box)"
e2e_focus "$box"
e2e_key ctrl+a
e2e_type "40"
e2e_key Return
e2e_wait "the width box to close" e2e_window_gone "$box"
import -window "$designer" "$E2E_DIR/designer.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_SAVE_AS
e2e_file_name "Save Tag or Label Template — Vintrova" "$template"
e2e_wait "the template file" test -s "$template"

# The factory tag has no text; the file opened again brings it back.
e2e_click_in "$designer" $E2E_AT_DESIGNER_DEFAULT_TAG
import -window "$designer" "$E2E_DIR/factory.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_OPEN
e2e_file_name "Load Tag or Label Template — Vintrova" "$template"
import -window "$designer" "$E2E_DIR/reopened.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_SAVE
e2e_wait "the designer to close" e2e_window_gone "$designer"

e2e_print_tags "$tags" # the sheet's 12

printed="$(pdftotext -layout "$tags" - | grep -o "Cellar door" | wc -l)"
[ "$printed" = 12 ] || e2e_fail "$printed of 12 tags carry the text"
field="$(grep -o '"Text:Cellar door,[^"]*"' "$template")" ||
  e2e_fail "the template file has no text field"
IFS=, read -r _ width _ align left top _ <<<"${field//\"/}"
[ "$left" -ge 30 ] && [ "$top" -ge 90 ] ||
  e2e_fail "the text was kept at $left, $top, not where it was dragged"
[ "$align" = R ] && [ "${width%%.*}" -ge 150 ] ||
  e2e_fail "the text was kept aligned $align, $width pixels wide, not right and 40 mm"

e2e_open_designer
e2e_click_in "$designer" $E2E_AT_DESIGNER_DEFAULT_LABEL
import -window "$designer" "$E2E_DIR/label.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_SAVE
e2e_wait "the designer to close" e2e_window_gone "$designer"
e2e_print_tags "$labels" # the sheet's 56
# The first page's words: one tag number a label, in 14 rows.
read -r words rows < <(pdftotext -f 1 -l 1 -bbox "$labels" - |
  sed -n 's/.*<word [^>]*yMin="\([0-9.]*\)".*/\1/p' | sort -n |
  awk 'NR == 1 || $1 - last > 10 { rows++ } { last = $1 } END { print NR, rows }')
[ "$words" = 56 ] && [ "$rows" = 14 ] ||
  e2e_fail "the label sheet holds $words tags in $rows rows, not 56 in 14"
