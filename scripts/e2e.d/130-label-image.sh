# A label picture of the user's own, linked to the shown wine with the
# picture button: it is filed in the images folder under the wine's image
# name, shown on the Cellar page, and the cellar file names it after the close.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hillside Cabernet"
e2e_activate
e2e_find_in_cellar Hillside
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
picture="$E2E_HOME/Pictures/hillside label.png"
mkdir -p "$(dirname "$picture")"
convert -size 120x160 xc:darkred "$picture"
e2e_click $E2E_AT_TOOL_PICTURE
e2e_wait "the file dialog" e2e_window_titled "Open a Label"
dialog="$(e2e_window_titled "Open a Label")"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
e2e_type "$picture"
e2e_key Return
e2e_wait "the dialog to close" e2e_window_gone "$dialog"
images="$(e2e_user_dir)/Images"
filed() { ls "$images" | grep -q '\.png$'; }
e2e_wait "the picture filed in the images folder" filed
import -window root "$E2E_DIR/label-image.png" 2>/dev/null || true
name="$(ls "$images" | grep '\.png$' | head -1)"
cmp -s "$images/$name" "$picture" || e2e_fail "the filed picture differs from the chosen one"
e2e_close
e2e_wait_exit
stored="$(e2e_wine_field "$cellar" "$label" Image)"
[ "$stored" = "$name" ] || e2e_fail "the cellar names '$stored' as the label image, not '$name'"
