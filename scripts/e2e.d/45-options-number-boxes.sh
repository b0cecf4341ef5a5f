# In Options, a letter typed after the 1 of "Vintages to display" and of
# "Vintages per wine" is refused and said, as the pages' number boxes say it;
# OK keeps the numbers, and after the close the settings file holds
# "Max Vintages=1" (an empty one would put the value factors back to their
# defaults at the next start).
e2e_first_start
settings="$(e2e_user_dir)/Config/Tapvel.ini"
e2e_open_options
options="$E2E_OPTIONS"
e2e_focus "$options"
takes="box takes only a whole number of 0 or more."
for box in "VINTAGES:Vintages to display:x" "PER_WINE:Vintages per wine:q"; do
  IFS=: read -r at caption letter <<<"$box"
  at="E2E_AT_OPTIONS_$at"
  e2e_click_in "$options" ${!at}
  e2e_key End
  e2e_type "$letter"
  e2e_wait "the refusal in $caption" e2e_dialog Vintrova
  import -window root "$E2E_DIR/refused-$letter.png"
  e2e_logged "\"$letter\" was not taken: the $caption $takes" ||
    e2e_fail "the refusal did not name $caption"
  e2e_answer Vintrova
  e2e_focus "$options"
done
e2e_key Return # OK
e2e_wait "the Options window to close" e2e_window_gone "$options"
e2e_close
e2e_wait_exit
grep -aqx $'Max Vintages=1\r' "$settings" ||
  e2e_fail "the settings hold $(grep -a 'Max Vintages' "$settings" | tr -d '\r'), not Max Vintages=1"
