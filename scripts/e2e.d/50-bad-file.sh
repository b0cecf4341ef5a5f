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
