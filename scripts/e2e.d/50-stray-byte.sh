# One stray byte in a wine's line, as a slip of a disk or a hand leaves it:
# a comma inside the sample's wine 29's Winery, a line feed inside its guide
# number, a quote before its record number. Each copy of the sample cellar
# opens with a message that names the wine and says it was kept; closed, the
# copy holds the sample's wines, wine 29 with every field as it was.
e2e_first_start
e2e_close
e2e_wait_exit
sample="$(e2e_cellar)"
cellar_py() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" "$@"; }
cellar_py rows "$sample" >"$E2E_DIR/rows-before"
[ -n "$(cellar_py wine "$sample" 29 TapvelID)" ] || e2e_fail "the sample's wine 29 has no guide number"
kept=" was damaged and has been kept"
for damage in "comma Winery 1 ," "linefeed TapvelID 2 "$'\n' "quote Record_ID 0 \""; do
  read -r kind column at stray <<<"$damage"
  [ "$kind" = linefeed ] && stray=$'\n'
  copy="$(e2e_user_dir)/Damaged/Sample Copy $kind.clr"
  mkdir -p "$(dirname "$copy")"
  wine="$(cellar_py put "$sample" "$copy" 29 "${column//_/ }" "$at" "$stray")"
  e2e_mark
  e2e_start "$copy"
  e2e_wait "the message about the $kind in wine 29" e2e_box_or_self_closed
  e2e_logged "ConfirmMsg: Record 29 ($wine) of $copy" && e2e_logged "$kept" ||
    e2e_fail "the message does not say that wine 29 ($wine) was kept after a $kind"
  import -window root "$E2E_DIR/$kind.png"
  e2e_answer
  e2e_wait "the copy with a $kind to open" e2e_logged "<  CellarUserOpenCellar $copy"
  e2e_close
  e2e_wait_exit
  cellar_py rows "$copy" >"$E2E_DIR/rows-after"
  diff "$E2E_DIR/rows-before" "$E2E_DIR/rows-after" ||
    e2e_fail "after a $kind in wine 29 the copy's wines are not the sample's"
done
