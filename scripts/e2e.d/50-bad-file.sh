# A start with a file that is no cellar: a message says why, the file is left
# as it was, and the next plain start opens the user's last cellar.
e2e_first_start
e2e_close
e2e_wait_exit
bad="$(e2e_user_dir)/Cellars/x.clr"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(128, 256)) * 20)' >"$bad"
before="$(sha256sum <"$bad")"
e2e_mark
e2e_start "$bad"
e2e_wait "the message why the file does not open" e2e_box_or_self_closed
e2e_logged "ConfirmMsg: Cellar file format incorrect or empty" ||
  e2e_fail "the message does not say why"
e2e_answer
e2e_close
e2e_wait_exit
[ "$(sha256sum <"$bad")" = "$before" ] || e2e_fail "the file was changed"
ls "$(e2e_user_dir)/Cellars/"x.* "$(e2e_user_dir)/Cellars/"X.* 2>/dev/null | grep -v '/x.clr$' &&
  e2e_fail "files were written beside it"
e2e_mark
e2e_start
e2e_wait "the last cellar to open" e2e_logged "<  CellarUserOpenCellar $(e2e_cellar)"

# A copy of the sample cellar in a folder of its own, with stray bytes
# (control bytes, bytes above 127) in a wine's log: opened and closed without
# a word, it holds the same wines as the sample cellar, each with its own
# tags. Then another copy with a comma, a quote and a line feed among the
# stray bytes: the message names the damaged wine and says it was kept, and
# the copy holds the same wines, each with its own tags.
e2e_close
e2e_wait_exit
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" tags "$(e2e_cellar)" | sort >"$E2E_DIR/tags-before"
for kind in stray split; do
  damaged="$(e2e_user_dir)/Damaged/Sample Copy $kind.clr"
  mkdir -p "$(dirname "$damaged")"
  wine="$("$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" damage "$(e2e_cellar)" "$damaged" "$kind")"
  e2e_mark
  e2e_start "$damaged"
  if [ "$kind" = split ]; then
    e2e_wait "the message about the damaged wine" e2e_box_or_self_closed
    e2e_logged "Record " || e2e_fail "no message about the damaged wine"
    e2e_logged "($wine) of $damaged" || e2e_fail "the message does not name $wine"
    e2e_logged " was damaged and has been kept with its fields in their places." ||
      e2e_fail "the message does not say that $wine was kept"
    e2e_answer
  fi
  e2e_wait "the damaged copy to open" e2e_logged "<  CellarUserOpenCellar $damaged"
  if [ "$kind" = stray ] && e2e_logged "ConfirmMsg: Record "; then
    e2e_fail "stray bytes alone were reported as damage"
  fi
  e2e_close
  e2e_wait_exit
  wines="$(e2e_wines "$damaged")" || e2e_fail "the damaged copy was not saved in its own form"
  [ "$wines" -eq "$E2E_WINES" ] ||
    e2e_fail "the $kind copy holds $wines wines where the sample cellar holds $E2E_WINES"
  "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" tags "$damaged" | sort >"$E2E_DIR/tags-after"
  diff "$E2E_DIR/tags-before" "$E2E_DIR/tags-after" ||
    e2e_fail "the $kind copy's wines are not the sample cellar's wines with their tags"
done

# A copy whose second wine's label ends with a blank, as another program may
# leave it: the opening trims the label and the close writes every other
# field of the wine back as it was, its guide number among them.
blanked="$(e2e_user_dir)/Damaged/Sample Copy blank.clr"
cp "$(e2e_cellar)" "$blanked"
fields_before="$("$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" fields "$blanked" 2)"
label="$("$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" wine "$blanked" 2 Label)"
[ -n "$("$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" wine "$blanked" 2 TapvelID)" ] ||
  e2e_fail "the sample's second wine has no guide number"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" set "$blanked" 2 Label "$label "
e2e_mark
e2e_start "$blanked"
e2e_wait "the copy with a blank to open" e2e_logged "<  CellarUserOpenCellar $blanked"
e2e_close
e2e_wait_exit
fields_after="$("$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" fields "$blanked" 2)"
[ "$fields_after" = "$fields_before" ] ||
  e2e_fail "the wine whose label ended with a blank came back otherwise:" \
    "$(diff <(echo "$fields_before") <(echo "$fields_after") || true)"

# A copy cut short in the middle of its third wine's line, as an interrupted
# copy or a full disk leaves a file: the message says the file ends early,
# names the last wine read whole and the wine cut short, and says the file as
# read is kept; the copy kept is that file byte for byte, and the close
# writes the two wines before the cut.
cut="$(e2e_user_dir)/Damaged/Sample Copy cut.clr"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" cut "$(e2e_cellar)" "$cut" 3
cp "$cut" "$E2E_DIR/cut-as-read"
e2e_mark
e2e_start "$cut"
e2e_wait "the message about the file cut short" e2e_box_or_self_closed
import -window root "$E2E_DIR/cut-message.png"
e2e_logged "$cut ends early: the last wine read whole is Record 2 (" ||
  e2e_fail "the message does not say the file ends early after wine 2"
e2e_logged " was cut short by the end of the file and has been removed." ||
  e2e_fail "the message does not say wine 3 was cut short"
e2e_logged "The file as it was before this repair is kept as" ||
  e2e_fail "the message does not say the file as read is kept"
e2e_answer
e2e_wait "the cut copy to open" e2e_logged "<  CellarUserOpenCellar $cut"
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cut")" -eq 2 ] || e2e_fail "the cut copy does not hold the two wines before the cut"
kept="$(ls "$(e2e_user_dir)/Backups/"*"Before Repair "*" of Sample Copy cut.clr" 2>/dev/null | head -1)"
[ -n "$kept" ] || e2e_fail "no copy of the cut file was kept before its repair"
cmp -s "$kept" "$E2E_DIR/cut-as-read" || e2e_fail "the copy kept is not the file as it was read"
