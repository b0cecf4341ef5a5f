# The window on the two common screens: it fits the screen and the Cellar and
# Add Wine pages are kept as screenshots (cellar-WxH.png, add-wine-WxH.png)
# to be looked at. Then at twice the scale (QT_SCALE_FACTOR=2 on 1920x1080:
# 960x540 of the program's pixels) the main window (its tool buttons in rows),
# the print dialog, the report preview, the tag layout designer, the graph
# window, Options and the rules and reports dialog (for a report and for the
# rules) each lie whole on the screen, kept as screenshots too (cellar-2x.png,
# print-2x.png, preview-2x.png, reports-2x.png, designer-2x.png, graph-2x.png,
# options-2x.png, rules-2x.png).

# The window's place and size as the X server has it: "x y width height".
e2e_geometry() {
  local info
  info="$(xwininfo -id "$1")" || return 1
  echo "$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")" \
    "$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")" \
    "$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")" \
    "$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")"
}
e2e_on_screen() {
  local x y width height
  read -r x y width height <<<"$(e2e_geometry "$1")"
  [ "${x:--1}" -ge 0 ] && [ "${y:--1}" -ge 0 ] && [ $((x + width)) -le "${E2E_SCREEN%x*}" ] &&
    [ $((y + height)) -le "${E2E_SCREEN#*x}" ]
}
# Fails unless the window comes to lie whole on the screen: a window that is
# fitted to the screen once it is shown may stand elsewhere a moment before.
e2e_expect_on_screen() {
  e2e_wait_softly "the $1 on the screen" e2e_on_screen "$2" ||
    e2e_fail "the $1 is $(e2e_geometry "$2" | awk '{ print $3 "x" $4 " at " $1 "," $2 }')" \
      "on a $E2E_SCREEN screen"
}

for screen in 1366x768 1920x1080; do
  e2e_end
  E2E_SCREEN="$screen"
  e2e_begin "$E2E_NAME"
  E2E_MARK=0
  e2e_first_start
  w="$(e2e_main_window)"
  e2e_expect_on_screen "main window" "$w"
  import -window root "$E2E_DIR/cellar-$screen.png"
  e2e_view g "Add Wine"         # View > Wine Guide: the Add Wine page
  import -window root "$E2E_DIR/add-wine-$screen.png"
  e2e_close
  e2e_wait_exit
done

e2e_end
E2E_SCREEN=1920x1080
E2E_SCALE=2
e2e_begin "$E2E_NAME"
e2e_first_start
e2e_expect_on_screen "main window" "$(e2e_main_window)"
import -window root "$E2E_DIR/cellar-2x.png"

# File > Print a Report: the print dialog, and the first report previewed.
e2e_activate
e2e_key ctrl+p
e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
dialog="$(e2e_dialog "Print — Vintrova")"
e2e_expect_on_screen "print dialog" "$dialog"
import -window root "$E2E_DIR/print-2x.png"
e2e_focus "$dialog"
e2e_key Down alt+v
e2e_wait "the preview" e2e_window_titled "Tapveled Report"
preview="$(e2e_window_titled "Tapveled Report")"
e2e_expect_on_screen "report preview" "$preview"
import -window root "$E2E_DIR/preview-2x.png"
e2e_focus "$preview"
e2e_key Escape
e2e_wait "the preview to close" e2e_window_gone "$preview"

# The print dialog's Report Wizard: the rules and reports dialog for the
# report, with its Close on the screen; Escape cancels.
e2e_focus "$dialog"
e2e_key alt+w
e2e_wait "the report wizard" e2e_dialog "Reports — Vintrova"
reports="$(e2e_dialog "Reports — Vintrova")"
e2e_expect_on_screen "report wizard" "$reports"
import -window root "$E2E_DIR/reports-2x.png"
e2e_focus "$reports"
e2e_key Escape
e2e_wait "the report wizard to close" e2e_window_gone "$reports"

e2e_focus "$dialog"
e2e_key Escape
e2e_wait "the print dialog to close" e2e_window_gone "$dialog"

# File > Print Barcoded Tags, Tag Layout: the designer, left by Cancel
# (Escape).
e2e_activate
e2e_key ctrl+t
e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
dialog="$(e2e_dialog "Print — Vintrova")"
e2e_focus "$dialog"
e2e_key alt+l
e2e_wait "the designer" e2e_dialog "Tag Layout — Vintrova"
designer="$(e2e_dialog "Tag Layout — Vintrova")"
e2e_expect_on_screen "tag layout designer" "$designer"
import -window root "$E2E_DIR/designer-2x.png"
e2e_focus "$designer"
e2e_key Escape
e2e_wait "the designer to close" e2e_window_gone "$designer"
e2e_focus "$dialog"
e2e_key Escape
e2e_wait "the print dialog to close" e2e_window_gone "$dialog"

# View > Cellar Contents: the graph window at its saved place.
e2e_activate
e2e_mark
e2e_key alt+v o
e2e_wait "the graph drawn" e2e_logged "< GraphRedraw Contents"
graph="$(e2e_dialog Vintrova)"
e2e_expect_on_screen "graph window" "$graph"
import -window root "$E2E_DIR/graph-2x.png"
e2e_focus "$graph"
e2e_key Escape
e2e_wait "the graph window to close" e2e_window_gone "$graph"

# Tools > Options (the menu's last item): its pages scroll, OK and Cancel
# stay on the screen; Escape cancels.
e2e_open_options
options="$E2E_OPTIONS"
e2e_expect_on_screen "Options window" "$options"
import -window root "$E2E_DIR/options-2x.png"
e2e_focus "$options"
e2e_key Escape
e2e_wait "the Options window to close" e2e_window_gone "$options"

# Rules: the dialog with its Close on the screen; Escape cancels.
e2e_activate
e2e_key alt+u
e2e_wait "the rules dialog" e2e_dialog "Rules — Vintrova"
rules="$(e2e_dialog "Rules — Vintrova")"
e2e_expect_on_screen "rules dialog" "$rules"
import -window root "$E2E_DIR/rules-2x.png"
e2e_focus "$rules"
e2e_key Escape
e2e_wait "the rules dialog to close" e2e_window_gone "$rules"
e2e_close
e2e_wait_exit
