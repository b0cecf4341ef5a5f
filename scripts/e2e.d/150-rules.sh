# A rule made with Rules: New, named, one criteria row, Save, Close. The
# settings' "Rule Table" holds it, also after a restart. A "Move wine" action
# without a target cellar is refused.
e2e_first_start
settings="$E2E_HOME/Documents/Tapvel/Config/Tapvel.ini"
kept() { grep -a '^Rule Table=' "$settings" | grep -F 'Old Shiraz,N,' | grep -F 'Variety,Contains,Shiraz,And'; }
e2e_activate
e2e_key alt+u                   # Rules
e2e_wait "the rules dialog" e2e_dialog "Rules — Vintrova"
dialog="$(e2e_dialog "Rules — Vintrova")"
e2e_click_in "$dialog" $E2E_AT_RULE_NEW
e2e_wait "the name asked" e2e_dialog "New Rule — Vintrova"
asked="$(e2e_dialog "New Rule — Vintrova")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$asked"
e2e_type "Old Shiraz"
e2e_key Return
e2e_wait "the name's box to close" e2e_window_gone "$asked"
# Opens the drop-down at x y of the dialog and waits for its list.
drop_down() {
  e2e_windows_before
  e2e_click_in "$dialog" "$@"
  e2e_wait "the drop-down's list" e2e_new_window
}
# The first row: "Variety" (its test becomes "Contains"), "Shiraz".
drop_down $E2E_AT_RULE_FIELD1
e2e_type Variety
e2e_key Return
e2e_click_in "$dialog" $E2E_AT_RULE_VALUE1
e2e_type Shiraz
import -window "$dialog" "$E2E_DIR/rules.png" 2>/dev/null || true
# "Move wine" with no target: refused; then no action again.
pick_action() {
  drop_down $E2E_AT_RULE_ACTION
  e2e_key "$@"
}
pick_action M Return
e2e_mark
e2e_click_in "$dialog" $E2E_AT_RULE_SAVE
e2e_wait "the refusal" e2e_logged "ConfirmMsg: The rule Old Shiraz cannot be saved: it has no target"
e2e_answer "Vintrova"
pick_action Home Return
e2e_click_in "$dialog" $E2E_AT_RULE_SAVE
e2e_answer "Vintrova"           # "Saved"
e2e_click_in "$dialog" $E2E_AT_RULE_CLOSE
e2e_wait "the rules dialog to close" e2e_window_gone "$dialog"
e2e_close
e2e_wait_exit
kept >/dev/null || e2e_fail "the settings' Rule Table does not hold the new rule"
e2e_mark
e2e_start
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $(e2e_cellar)"
e2e_close
e2e_wait_exit
kept >/dev/null || e2e_fail "the restart lost the new rule"
