# "Search All Countries" as the first search after the start: it finds a wine
# of another country's guide by the words typed, once, reads only the guides
# that are installed and shows no message.
e2e_first_start
label="Canyon Syrah"            # a wine of the USA guide; the sample opens Australia's
e2e_view g "Add Wine"           # View > Wine Guide: the Add Wine page
e2e_mark
e2e_click $E2E_AT_SEARCH
e2e_key ctrl+a
e2e_type "$label"
e2e_click $E2E_AT_SEARCH_ALL
e2e_wait "the search to end" e2e_logged "Search All Countries: $label found"
import -window root "$E2E_DIR/search-all-countries.png"
e2e_logged "Search All Countries: $label found 1" ||
  e2e_fail "the search $(e2e_logged_re 'Search All Countries: .* found [0-9]+'), not one wine"
e2e_logged "Cannot Open" && e2e_fail "the search read a guide that is not installed"
e2e_dialog >/dev/null && e2e_fail "the search showed a message"
e2e_close
e2e_wait_exit
