# A Vintage of 1800 typed over a wine's 2022 on the Cellar page: leaving the
# box (Tab) says the year was not taken and shows 2022 again. Typed again and
# saved at once with Ctrl+S, the save finishes the box first: the year is
# refused, the save stops and writes nothing. The year put back is no edit:
# the next Ctrl+S finds nothing of the wine to save, and the file keeps 2022.
e2e_first_start
cellar="$(e2e_cellar)"
label="Sunrise Riesling"
[ "$(e2e_wine_field "$cellar" "$label" Vintage)" = 2022 ] ||
  e2e_fail "the sample's $label is not of 2022"
refused='The Vintage "1800" was not taken'
# The number of saves of the wine its log tells of.
saves() { e2e_wine_field "$cellar" "$label" Log | { grep -o "Record Modified" || true; } | wc -l; }
saved_since() { [ "$(saves)" -gt "$1" ]; }
for save in tab ctrl+s; do
  before="$(saves)"
  e2e_type_vintage Sunrise "$label" 1800
  if [ "$save" = tab ]; then
    e2e_key Tab
    e2e_wait "the refusal" e2e_dialog Vintrova
    import -window root "$E2E_DIR/refused.png"
    e2e_answer Vintrova
    e2e_logged "$refused" || e2e_fail "the message did not say the year was not taken"
    import -window root "$E2E_DIR/after-refusal.png"
    e2e_activate
  fi
  e2e_key ctrl+s
  if [ "$save" = ctrl+s ]; then
    e2e_answer Vintrova
    e2e_logged "$refused" || e2e_fail "the save did not say the year was not taken"
    [ "$(saves)" = "$before" ] || e2e_fail "the save went on after the year was refused"
    e2e_activate
    e2e_mark
    e2e_key ctrl+s
  fi
  e2e_wait "the save" e2e_logged "SaveCellar1Click"
  ! e2e_dialog Vintrova >/dev/null || e2e_fail "the save after $save asked or said something"
  ! saved_since "$before" || e2e_fail "the year put back after $save was saved as an edit"
  vintage="$(e2e_wine_field "$cellar" "$label" Vintage)"
  [ "$vintage" = 2022 ] || e2e_fail "after $save the file holds Vintage '$vintage', not 2022"
done
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" Vintage)" = 2022 ] ||
  e2e_fail "the file holds Vintage '$(e2e_wine_field "$cellar" "$label" Vintage)', not 2022"
