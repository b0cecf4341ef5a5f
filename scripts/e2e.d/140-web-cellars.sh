# Two computers on one web cellar account of a trial server. The first makes
# the account and its cellar a web cellar; each computer takes a bottle of a
# different wine out, and both changes end up in both homes. Then the server
# stops while the first computer takes a bottle out: the user is told that
# the change waits, and the next opening, with the server back, sends it on.
if ! e2e_trial_server; then
  echo "skipped: the trial web-cellar server is built with the tests (scripts/test)"
  return 0
fi
account="ann@example.com"
password="Merlot2019"
web="Open or Create a Web Cellar — Vintrova"
# Places in the web-cellar dialog, from its top left corner.
at_create_account="88 50"
at_email="183 119"
at_password="183 147"
at_login="328 119"
at_first_cellar="100 312"
at_save_as_web="365 453"
at_cancel="593 493"

# A click at x y of the window, which gets the keyboard first.
click_in() {
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$1"
  e2e_click_in "$@"
}

web_dialog() {
  e2e_activate
  e2e_key alt+c w
  e2e_wait "the web-cellar dialog" e2e_dialog "$web"
  dialog="$(e2e_dialog "$web")"
}

# Takes a bottle of the wine out on the Cellar page, as 20-take-out does.
# The small progress window of the cellar's last exchange with the server may
# still be up; the next question is answered once it is gone.
no_progress() { ! e2e_window_titled "Web Cellar Progress" >/dev/null; }
take_out() {
  local label="$1" word="$2"
  e2e_wait "the web cellar's progress window to close" no_progress
  e2e_find_in_cellar "$word"
  e2e_wait "$label on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
  e2e_click $E2E_AT_TOOL_FIRST
  e2e_answer  # "Tapvel one bottle of ...?"
  e2e_answer  # "One bottle of ... tapveled"
}

stock() { e2e_wine_field "$1" "$2" Qty; }

# ---- The first computer: an account, and its cellar on the server ----
e2e_first_start
home_a="$E2E_HOME"
cellar_a="$(e2e_user_dir)/Cellars/www.Sample Cellar.clr"
tawny="$(stock "$(e2e_cellar)" "Hollow Tawny")"
northern="$(stock "$(e2e_cellar)" "Northern Lights")"
web_dialog
click_in "$dialog" $at_create_account
e2e_wait "the new account dialog" e2e_dialog "Dialog — Vintrova"
account_dialog="$(e2e_dialog "Dialog — Vintrova")"
click_in "$account_dialog" 169 42
e2e_type "$account"
click_in "$account_dialog" 169 91
e2e_type "$password"
click_in "$account_dialog" 169 140
e2e_type "$password"
e2e_mark
e2e_key Return
# Message boxes by their title: the web-cellar dialog is a dialog too.
e2e_answer Vintrova  # "Your web cellar account details have been sent to ..."
e2e_wait "the account dialog to close" e2e_window_gone "$account_dialog"
# The dialog lists the account's cellars once the new account is kept; a click
# before that is lost.
e2e_wait "the account's cellars listed" e2e_logged "<- WebCellarRefresh"
e2e_mark
click_in "$dialog" $at_save_as_web
e2e_answer Vintrova  # "... saved as .../www.Sample Cellar.clr"
e2e_wait "the web-cellar dialog to close" e2e_window_gone "$dialog"
e2e_wait "the web cellar open" e2e_logged "< MainSaveCellarAs $cellar_a"
take_out "Hollow Tawny" Tawny
e2e_close
e2e_wait_exit
[ "$(stock "$cellar_a" "Hollow Tawny")" = $((tawny - 1)) ] || e2e_fail "the first take-out is not saved"
mirror_a="$(e2e_user_dir)/Temp/www.Sample Cellar.clr-WebImage"
cmp -s "$cellar_a" "$mirror_a" || e2e_fail "the first computer's cellar did not reach the server"

# ---- The second computer: the same account, the cellar fetched ----
e2e_first_start
home_b="$E2E_HOME"
web_dialog
click_in "$dialog" $at_email
e2e_type "$account"
click_in "$dialog" $at_password
e2e_type "$password"
click_in "$dialog" $at_login
e2e_answer Vintrova  # "Web Cellar Login Successful."
e2e_mark
xdotool mousemove --window "$dialog" $at_first_cellar click --repeat 2 --delay 80 1
cellar_b="$(e2e_user_dir)/Cellars/www.sample cellar.clr"
e2e_wait "the web cellar fetched and open" e2e_logged "<  CellarUserOpenCellar $cellar_b"
click_in "$dialog" $at_cancel
e2e_wait "the web-cellar dialog to close" e2e_window_gone "$dialog"
[ "$(stock "$cellar_b" "Hollow Tawny")" = $((tawny - 1)) ] ||
  e2e_fail "the second computer did not fetch the first one's take-out"
take_out "Northern Lights" Northern
e2e_close
e2e_wait_exit
[ "$(stock "$cellar_b" "Northern Lights")" = $((northern - 1)) ] || e2e_fail "the second take-out is not saved"

# ---- The first computer again: both changes ----
E2E_HOME="$home_a"
e2e_mark
e2e_start
e2e_wait "the web cellar open again" e2e_logged "<  CellarUserOpenCellar $cellar_a"
for home_cellar in "$cellar_a" "$cellar_b"; do
  [ "$(stock "$home_cellar" "Hollow Tawny")" = $((tawny - 1)) ] &&
    [ "$(stock "$home_cellar" "Northern Lights")" = $((northern - 1)) ] ||
    e2e_fail "$home_cellar does not hold both computers' changes"
done

# ---- The server stops during a take-out ----
e2e_trial_server_say down
e2e_mark
take_out "Hollow Tawny" Tawny
# The take-out is saved at once, and its upload that failed says the change
# waits; the close says it once more, and the program ends.
e2e_wait "the message that the change waits" e2e_box_or_self_closed Vintrova
import -window root "$E2E_DIR/change-waits.png" 2>/dev/null || true
e2e_answer Vintrova
e2e_close
e2e_answer Vintrova
e2e_wait_exit
e2e_logged "The changes to www.Sample Cellar.clr could not be sent to the web cellar server" ||
  e2e_fail "the user was not told that the change waits"
[ -f "$cellar_a-WebPending" ] || e2e_fail "nothing beside the cellar says the change waits"
[ "$(stock "$cellar_a" "Hollow Tawny")" = $((tawny - 2)) ] || e2e_fail "the take-out is not saved"

# ---- The server back: the next opening sends the change ----
e2e_trial_server_say up
e2e_mark
e2e_start
e2e_wait "the web cellar open with the server back" e2e_logged "<  CellarUserOpenCellar $cellar_a"
e2e_close
e2e_wait_exit
[ ! -f "$cellar_a-WebPending" ] || e2e_fail "the waiting change was not sent"
cmp -s "$cellar_a" "$mirror_a" || e2e_fail "the server does not hold the first computer's cellar"
# The second computer fetches it.
E2E_HOME="$home_b"
e2e_mark
e2e_start
e2e_wait "the second computer's cellar open" e2e_logged "<  CellarUserOpenCellar $cellar_b"
e2e_close
e2e_wait_exit
[ "$(stock "$cellar_b" "Hollow Tawny")" = $((tawny - 2)) ] ||
  e2e_fail "the change made while the server was down did not reach the second computer"
