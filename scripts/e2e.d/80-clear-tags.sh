# Tags given to every wine with bottles, then the tags of one wine removed in
# Tools > Remove Bottle Tag or Rack Information: the file keeps the tags of
# all the others.
e2e_first_start
cellar="$(e2e_cellar)"
title="Remove Bottle Tag Numbers Or Rack Locations — Vintrova"
e2e_activate
e2e_key alt+t o Return          # Tools > Allocate a Unique Tag Number to Each Record
e2e_answer                      # the first number: 1000001 as offered
e2e_answer                      # how many were given
e2e_activate
e2e_key alt+t c                 # Tools > Remove Bottle Tag or Rack Information
e2e_wait "the dialog" e2e_dialog "$title"
dialog="$(e2e_dialog "$title")"
# The range ends at the first number; its button removes that one.
e2e_click_in "$dialog" $E2E_AT_CLEAR_TAG_TO
e2e_key ctrl+a
e2e_type 1000001
e2e_click_in "$dialog" $E2E_AT_CLEAR_TAG_RANGE
e2e_answer Vintrova             # "Are you sure you want to remove Tag Numbers ...?"
e2e_answer Vintrova             # "Tag Numbers ... have been removed ..."
e2e_click_in "$dialog" $E2E_AT_CLEAR_OK
e2e_wait "the dialog to close" e2e_window_gone "$dialog"
e2e_close
e2e_wait_exit
stocks="$(e2e_column "$cellar" Qty)"
tags="$(e2e_column "$cellar" Tags)"
stocked="$(grep -cv '^0*$' <<<"$stocks")"
tagged="$(grep -c . <<<"$tags")"
[ "$tagged" = $((stocked - 1)) ] ||
  e2e_fail "$tagged of $stocked wines with bottles keep tags, not $((stocked - 1))"
grep -q 1000001 <<<"$tags" && e2e_fail "tag 1000001 is still in the file"
grep -q 1000002 <<<"$tags" || e2e_fail "tag 1000002 is gone"
