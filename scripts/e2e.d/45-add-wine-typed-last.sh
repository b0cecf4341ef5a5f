# On the Add Wine page, a command acts on what the page shows:
# - a Merlot whose Bottles get 4, the box still holding the keyboard, and at
#   once, right after the last key, the tool bar's Next: 4 bottles are added,
#   red as the guide gives Merlot;
# - a Merlot whose Bottles get 4 and Tab, then a click on White: the wine is
#   added as White, not as the red the guide gives Merlot.
e2e_first_start
cellar="$(e2e_cellar)"
e2e_view g "Add Wine"
# The page display has read the page since the mark.
read_since_mark() { e2e_since_mark | grep -F "< Timer display" >/dev/null; }
add_typed() {
  e2e_click $E2E_AT_ADDWINE_CLEAR
  e2e_click $E2E_AT_ADDWINE_WINERY
  e2e_type "Zzyzx Cellars"
  e2e_click $E2E_AT_ADDWINE_LABEL
  e2e_type "$1"
  e2e_click $E2E_AT_ADDWINE_VARIETY
  e2e_type Merlot
  e2e_click $E2E_AT_BOTTLES
  e2e_key ctrl+a
  e2e_type 4
  e2e_mark
}
add_typed "Bottles Last"
e2e_click $E2E_AT_TOOL_ADD
e2e_answer_wizard
e2e_answer # "4 bottles of ... added to your cellar"
e2e_logged "4 bottles of Zzyzx Cellars Bottles Last" || e2e_fail "the add did not say 4 bottles"

add_typed "White Last"
e2e_key Tab
e2e_wait "the page display's reading" read_since_mark
e2e_click $E2E_AT_ADDWINE_WHITE
import -window root "$E2E_DIR/white.png"
e2e_click $E2E_AT_TOOL_ADD
e2e_answer_wizard
e2e_answer
e2e_close
e2e_wait_exit
for check in "Bottles Last:Qty=4" "Bottles Last:Wine Type=R" "White Last:Qty=4" \
  "White Last:Wine Type=W"; do
  label="${check%%:*}"
  field="${check#*:}"
  got="$(e2e_wine_field "$cellar" "$label" "${field%%=*}")"
  [ "$got" = "${field#*=}" ] || e2e_fail "$label has ${field%%=*} '$got', not '${field#*=}'"
done
