# The sample wines' bottles come with tags; the lowest of them removed in
# Tools > Remove Bottle Tag or Rack Information: the file keeps every other
# tag.
e2e_first_start
cellar="$(e2e_cellar)"
title="Remove Bottle Tag Numbers Or Rack Locations — Vintrova"
# The tags of the file, one a line, in order.
fileTags() { e2e_column "$cellar" Tags | tr ';,' '\n\n' | grep -E '^[0-9]+$' | sort -n; }
before="$(fileTags)"
lowest="$(head -1 <<<"$before")"
[ -n "$lowest" ] || e2e_fail "the sample cellar has no tags"
e2e_activate
e2e_key alt+t c                 # Tools > Remove Bottle Tag or Rack Information
e2e_wait "the dialog" e2e_dialog "$title"
dialog="$(e2e_dialog "$title")"
# The range ends at the lowest tag; its button removes that one.
e2e_click_in "$dialog" $E2E_AT_CLEAR_TAG_TO
e2e_key ctrl+a
e2e_type "$lowest"
e2e_click_in "$dialog" $E2E_AT_CLEAR_TAG_RANGE
e2e_answer Vintrova             # "Are you sure you want to remove Tag Numbers ...?"
e2e_answer Vintrova             # "Tag Numbers ... have been removed ..."
e2e_click_in "$dialog" $E2E_AT_CLEAR_OK
e2e_wait "the dialog to close" e2e_window_gone "$dialog"
e2e_close
e2e_wait_exit
after="$(fileTags)"
grep -qx "$lowest" <<<"$after" && e2e_fail "tag $lowest is still in the file"
[ "$(grep -vx "$lowest" <<<"$before")" = "$after" ] ||
  e2e_fail "the file lost other tags: $(comm -23 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
