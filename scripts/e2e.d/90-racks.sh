# The racks of a wine: "Tags & Racks" on the Cellar page shows the wine's
# rack; a double click on an empty cell places one of its bottles there, the
# cell shows the bottle, and OK keeps the place in the file, also after a
# restart.
# The file's column of the bottles' rack columns.
rackColumns="Rack Cols"
e2e_first_start
cellar="$(e2e_cellar)"
label="Hollow Tawny"
word="Tawny"
[ -z "$(e2e_wine_field "$cellar" "$label" "$rackColumns")" ] ||
  e2e_fail "the wine has a rack place before the journey"
e2e_activate
e2e_find_in_cellar "$word"
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
e2e_mark
e2e_click $E2E_AT_TOOL_TAGS
e2e_wait "the rack view" e2e_dialog
racks="$(e2e_dialog)"
case "$(xdotool getwindowname "$racks")" in
  "Tags & Racks"*) ;;
  *) e2e_fail "the window shown is not the rack view" ;;
esac
e2e_wait "the rack drawn" e2e_logged "> RackViewShow"
# The middle of the rack is an empty cell of the sample cellar's rack.
eval "$(xdotool getwindowgeometry --shell "$racks")"
xdotool mousemove --window "$racks" $((WIDTH / 2)) $((HEIGHT / 2))
sleep 0.3
xdotool click --repeat 2 --delay 60 1
e2e_wait "the bottle placed" e2e_logged "Rack: PLACED"
import -window root "$E2E_DIR/racks.png"
e2e_press_return "$racks"
e2e_wait "the rack view to close" e2e_window_gone "$racks"
e2e_wait "the place saved" e2e_logged "< RackViewShow saved"
e2e_close
e2e_wait_exit
place="$(e2e_wine_field "$cellar" "$label" "$rackColumns")"
[ -n "$place" ] || e2e_fail "the file holds no rack place for the wine"
e2e_mark
e2e_start
e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar $cellar"
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "$label" "$rackColumns")" = "$place" ] ||
  e2e_fail "the restart lost the rack place"
