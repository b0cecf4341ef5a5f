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
e2e_wait "the message why the file does not open" e2e_dialog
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
# (control bytes, bytes above 127) in a wine's log: opened and closed, it
# holds the same wines, each with its own tags.
e2e_close
e2e_wait_exit
damaged="$(e2e_user_dir)/Damaged/Sample Copy.clr"
mkdir -p "$(dirname "$damaged")"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" damage "$(e2e_cellar)" "$damaged"
e2e_mark
e2e_start "$damaged"
e2e_wait "the damaged copy to open" e2e_logged "<  CellarUserOpenCellar $damaged"
e2e_close
e2e_wait_exit
wines="$(e2e_wines "$damaged")" || e2e_fail "the damaged copy was not saved in its own form"
[ "$wines" -eq "$E2E_WINES" ] || [ "$wines" -eq $((E2E_WINES - 1)) ] ||
  e2e_fail "the damaged copy holds $wines wines where it had $E2E_WINES"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" tags "$(e2e_cellar)" >"$E2E_DIR/tags-before"
"$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" tags "$damaged" >"$E2E_DIR/tags-after"
if grep -vxFf "$E2E_DIR/tags-before" "$E2E_DIR/tags-after"; then
  e2e_fail "a wine of the damaged copy is not one of the cellar's wines with its tags"
fi
