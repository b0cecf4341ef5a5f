# A wine typed on the Add Wine page rather than taken from the guide: Clear,
# its winery, label and variety, Vintage 2022, Price 15.00, White, then at
# once (well within a second, before the page display reads the page) 2 in
# Bottles and Tab, and the add button. Leaving Bottles shows the page again
# from the wine the program holds: the fields typed just before stay on the
# page, and the wine in the cellar file has every one of them.
e2e_first_start
cellar="$(e2e_cellar)"
label="Test Label"
e2e_view g "Add Wine"
e2e_click $E2E_AT_ADDWINE_CLEAR
e2e_click $E2E_AT_ADDWINE_WINERY
e2e_type "Zzyzx Cellars"
e2e_click $E2E_AT_ADDWINE_LABEL
e2e_type "$label"
e2e_click $E2E_AT_ADDWINE_VARIETY
e2e_type Merlot
e2e_mark
e2e_click $E2E_AT_ADDWINE_VINTAGE
e2e_type 2022
e2e_click $E2E_AT_ADDWINE_PRICE
e2e_type 15.00
e2e_click $E2E_AT_ADDWINE_WHITE
e2e_click $E2E_AT_BOTTLES
e2e_key ctrl+a
e2e_type 2
e2e_key Tab
# The page shown again from the wine held (its name holds the vintage), and
# the page display had not read the page since the vintage was typed: what
# the wine held came from the typing alone.
e2e_wait "the page shown again" e2e_logged_re "> MainDisplayAddWinePageRecord .*Zzyzx Cellars"
shown="> MainDisplayAddWinePageRecord 2022 Zzyzx Cellars"
e2e_logged "$shown" || e2e_fail "the page shown again after Bottles lost the typed vintage"
tail -c +$((E2E_MARK + 1)) "$(e2e_runlog)" |
  awk -v shown="$shown" 'index($0, shown) { exit } /Timer UpdatePageRecordFromScreen/ { late = 1 }
    END { exit late }' ||
  e2e_fail "the page display read the page before the Tab: the typing was too slow to show it"
# The add button is there once the page display has found a wine entered.
e2e_wait "the page display's reading" e2e_logged "  Timer UpdatePageRecordFromScreen"
e2e_click $E2E_AT_TOOL_ADD
e2e_answer_wizard             # the Tag and Rack Wizard on the new bottles: OK
e2e_answer                    # "2 bottles of ... added to your cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wines "$cellar")" = $((E2E_WINES + 1)) ] || e2e_fail "the file does not hold one wine more"
for check in "Winery=Zzyzx Cellars" "Variety=Merlot" "Vintage=2022" "Price=15.00" \
  "Wine Type=W" "Qty=2"; do
  field="${check%%=*}"
  got="$(e2e_wine_field "$cellar" "$label" "$field")"
  [ "$got" = "${check#*=}" ] || e2e_fail "the added wine's $field is '$got', not '${check#*=}'"
done
