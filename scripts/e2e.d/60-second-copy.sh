# A second copy with the same home is refused and says where the first runs;
# a copy with another home starts.
e2e_first_start
first=$E2E_PID
e2e_start
# Its only window is the message.
e2e_wait "the second copy's message" e2e_dialog
grep -q "Vintrova is already running." "$E2E_DIR/program-1.out" ||
  e2e_fail "the second copy does not say it is refused"
grep -q "It runs as process $first on " "$E2E_DIR/program-1.out" ||
  e2e_fail "the second copy does not say where the first runs"
e2e_press_return "$(e2e_dialog)"
e2e_wait_exit
[ "$E2E_STATUS" = 1 ] || e2e_fail "the second copy ended with status $E2E_STATUS"
e2e_home
e2e_start
e2e_wait "a copy with its own home to open its cellar" \
  e2e_logged "<  CellarUserOpenCellar $(e2e_cellar)"
