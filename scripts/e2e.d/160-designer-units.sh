# The tag layout designer's units switched and back change nothing: File >
# Print Barcoded Tags (Ctrl+T), Tag Layout, "Inches", then "Millimeters",
# nothing typed, Save. The settings' default tag (its size, gaps, offsets,
# columns and rows, and its fields' places and heights) and the remembered
# page offsets are, line for line, what they were before the designer opened.
e2e_first_start
settings="$E2E_HOME/Documents/Tapvel/Config/Tapvel.ini"
tagLines() {
  grep -a -E '^Tag (Default (Units|Height|Width|GapHeight|GapWidth|OffsetTop|OffsetLeft|Columns|Rows|Fieldlist Csv)|Page (Top|Left) Offset (Printable|Adhesive))=' \
    "$settings" | sort
}
e2e_close
e2e_wait_exit
before="$(tagLines)"
[ "$(echo "$before" | grep -c .)" = 14 ] ||
  e2e_fail "the settings hold $(echo "$before" | grep -c .) of the 14 tag lines: $before"

e2e_restart
e2e_open_designer
e2e_click_in "$designer" $E2E_AT_DESIGNER_INCHES
e2e_wait "the tag in inches" e2e_logged "RadioMillimetersClick I"
import -window "$designer" "$E2E_DIR/inches.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_MILLIMETERS
e2e_wait "the tag in millimetres" e2e_logged "RadioMillimetersClick M"
import -window "$designer" "$E2E_DIR/millimetres.png" 2>/dev/null || true
e2e_click_in "$designer" $E2E_AT_DESIGNER_SAVE
e2e_wait "the designer to close" e2e_window_gone "$designer"
e2e_focus "$dialog"
e2e_key Escape
e2e_wait "the print dialog to close" e2e_window_gone "$dialog"
e2e_close
e2e_wait_exit
after="$(tagLines)"
[ "$after" = "$before" ] ||
  e2e_fail "the tag's settings changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"
