# The user's own cellar files: a cellar copied on its own into a folder of its
# own (no log beside it) with one damaged line, opened from the command line
# and closed. The message says what was removed and where the file as it was
# is kept; that copy holds the damaged line, the repaired cellar does not; no
# other box appears (a missing log is no fault); the close waits for nothing
# and asks nothing; and nothing is left beside the cellar but its own log.
e2e_first_start
e2e_close
e2e_wait_exit
folder="$E2E_HOME/Elsewhere"
mkdir -p "$folder"
mine="$folder/Mine.clr"
# The sample cellar with a line of garbage among its wines.
"$E2E_PYTHON" - "$(e2e_cellar)" "$mine" <<'EOF'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
lines.insert(4, b"garbage line that is no wine at all ###")
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
EOF
damaged="$(sha256sum <"$mine")"
e2e_mark
e2e_start "$mine"
e2e_wait "the message about the damaged line" e2e_box_or_self_closed
import -window root "$E2E_DIR/damaged-message.png"
e2e_logged "A line after Record 2 (" ||
  e2e_fail "the message does not name the wine the damaged line stood after"
e2e_logged " was no part of any wine and has been removed." ||
  e2e_fail "the message does not say that the damaged line was removed"
e2e_logged 'The lines removed are kept in that "Before Repair" copy.' ||
  e2e_fail "the message does not say the copy keeps the line"
e2e_logged 'via the menu command "Cellar, Restore from Backup CSV File ..."' ||
  e2e_fail "the message does not name the menu item that restores a backup"
copy="$(ls "$(e2e_user_dir)/Backups/"Before\ Repair\ *\ of\ Mine.clr 2>/dev/null | head -1)"
[ -n "$copy" ] || e2e_fail "no copy of the file as it was in the backup folder"
e2e_logged "$copy" || e2e_fail "the message does not name the kept copy $copy"
[ "$(sha256sum <"$copy")" = "$damaged" ] || e2e_fail "the kept copy is not the file as it was"
e2e_answer
e2e_wait "the cellar to open" e2e_logged "<  CellarUserOpenCellar $mine"
# The start's background step makes its backup of the cellar, log included.
e2e_wait "the start to finish" e2e_logged "MainBgndInit Complete"
e2e_dialog >/dev/null && {
  import -window root "$E2E_DIR/unwanted-box.png"
  e2e_fail "a box appeared after the opening: $(xdotool getwindowname "$(e2e_dialog)")"
}
e2e_activate
e2e_mark
begun=$(date +%s%N)
e2e_close
e2e_wait "the window to go" sh -c '! xdotool search --onlyvisible --pid "$0" >/dev/null' "$E2E_PID"
gone=$(date +%s%N)
e2e_wait_exit
ended=$(date +%s%N)
echo "close: window gone after $(((gone - begun) / 1000000)) ms, program ended after" \
  "$(((ended - begun) / 1000000)) ms"
# The close is quick: it waits for no web upload and asks nothing (how long
# it takes is the machine's; the benchmarks time the program).
e2e_logged "did not empty in time" && e2e_fail "the close waited for the web queue"
asked="$(e2e_logged_re "Confirm[A-Za-z]*: .*")" && e2e_fail "the close showed a box: $asked"
e2e_logged "Cannot Open" && e2e_fail "a missing log was reported"
grep -q 'garbage line' "$mine" && e2e_fail "the repair was not saved"
[ "$(sha256sum <"$copy")" = "$damaged" ] || e2e_fail "the kept copy changed"
beside="$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')"
case "$beside" in
  "./Mine.clr ./Mine.log " | "./Mine.clr ") ;;
  *) e2e_fail "files were written beside the cellar: $beside" ;;
esac
