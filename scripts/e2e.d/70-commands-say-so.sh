# Commands bring up a window, not only a line in the status bar: Cellar >
# Cellar Summary the print dialog, Cellar > Web Cellar its dialog, and View >
# Selected Wine In Browser and View > Winery Map a message where nothing opens
# web pages. Escape closes each.
e2e_first_start

# Presses the menu keys and closes the window they bring up.
e2e_command_window() {
  e2e_activate
  e2e_mark
  e2e_key "$@"
  e2e_wait "a window for the keys $*" e2e_box_or_self_closed
  local w
  # A message nobody answers closes itself (see e2e_answer).
  w="$(e2e_dialog)" || return 0
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard_unless_gone "$w"
  e2e_window_gone "$w" || e2e_key Escape
  e2e_wait "the window of $* to close" e2e_window_gone "$w"
}

e2e_command_window alt+c u      # Cellar > Cellar Summary: the print dialog
e2e_command_window alt+c w      # Cellar > Web Cellar

# Qt opens web pages with xdg-open or a browser it knows by name.
opener=""
for program in xdg-open firefox mozilla netscape opera google-chrome chromium; do
  command -v "$program" >/dev/null && opener="$program"
done
if [ -z "$opener" ]; then
  e2e_find_in_cellar Tawny
  e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*Hollow Tawny"
  e2e_command_window alt+v s    # View > Selected Wine In Browser
  e2e_logged "ConfirmError: Vintrova could not open file://" ||
    e2e_fail "the browser view does not say that nothing opens the page"
  e2e_command_window alt+v p    # View > Winery Map
  e2e_logged "ConfirmError: Vintrova could not open http" ||
    e2e_fail "the map does not say that nothing opens it"
fi
