# A Vintage of 1800 typed over a wine's 2022 on the Cellar page, then a click
# on the status line and at once View > Cellar (Alt+V, C), all in one go as a
# quick hand gives it: the page says it is shown already, and the menu and the
# message only borrowed the keyboard, so the Vintage box was not left and its
# year is not refused meanwhile. Then the user leaves the box for the Winery
# box: the year is refused. Nobody answers; each message closes itself after
# its ten seconds, and the program goes on: alive 30 s later, it closes as it
# should, and the file keeps Vintage 2022.
e2e_first_start
cellar="$(e2e_cellar)"
label="Sunrise Riesling"
[ "$(e2e_wine_field "$cellar" "$label" Vintage)" = 2022 ] ||
  e2e_fail "the sample's $label is not of 2022"
e2e_type_vintage Sunrise "$label" 1800
main="$(e2e_main_window)" || e2e_fail "no main window"
height="$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
e2e_acted
# One command: the keys follow the click without waiting for anything.
xdotool mousemove --window "$main" 300 $((height - 10)) click 1 key alt+v c
e2e_wait "the message that the page is shown" \
  e2e_logged "ConfirmMsg: You are already viewing your cellar page"
e2e_wait "a message on the screen" e2e_box_or_self_closed
import -window root "$E2E_DIR/messages.png"

# Every message shown since the keys closed itself, and none is up.
since_keys() { e2e_since_mark | { grep -acF -- "$1" || true; }; }
all_closed_themselves() {
  local shown
  shown="$(since_keys "TConfirm.ShowMsgNow ")"
  [ "$shown" -ge 1 ] && [ "$(since_keys "TConfirm AntiFreeze CloseModal")" = "$shown" ] &&
    ! e2e_dialog
}
e2e_wait "the message to close itself" all_closed_themselves
refused='ConfirmMsg: The Vintage "1800" was not taken'
! e2e_logged "$refused" || e2e_fail "the year was refused while the box only lent the keyboard"

# The user leaves the box: the year is refused, and the refusal too is left
# to close itself.
e2e_acted
e2e_click $E2E_AT_WINERY
e2e_wait "the refusal of the year" e2e_logged "$refused"
e2e_wait "the refusal to close itself" all_closed_themselves
[ "$(since_keys "TConfirm.ShowMsgNow ")" -ge 2 ] ||
  e2e_fail "the two messages were not both shown"
# The 30 s the program must outlive them; a crash ends the wait at once.
alive_until=$((SECONDS + 30))
while [ $SECONDS -lt $alive_until ]; do
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended after the messages closed themselves"
  sleep 0.5
done
import -window root "$E2E_DIR/after.png"
e2e_close
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
vintage="$(e2e_wine_field "$cellar" "$label" Vintage)"
[ "$vintage" = 2022 ] || e2e_fail "after the close the file holds Vintage '$vintage', not 2022"
