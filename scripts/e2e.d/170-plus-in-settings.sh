# A setting that holds a "+" (the report header's custom text, typed in
# Options) travels in the cellar file's settings once an edit is saved; then
# the second and the third opening of the unchanged cellar leave its file as
# it is (the same file, the same time, no stray byte found), and so does an
# opening of the file as older versions wrote it, with the "+" as it stands.
e2e_first_start
cellar="$(e2e_cellar)"
settings="$(e2e_user_dir)/Config/Tapvel.ini"

# Tools > Options (the menu's last item: another item shares its letter);
# Ctrl+Shift+Tab turns to the last page, Reports, with the custom text of the
# page header.
e2e_open_options
options="$E2E_OPTIONS"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$options"
# The Reports page is up once its Custom Text, a white box, stands where it
# is clicked (the page before has the window's grey there).
reports_page_shown() {
  local x y
  read -r x y <<<"$E2E_AT_OPTIONS_CUSTOM_TEXT"
  [ "$(import -window "$options" -crop "40x6+$((x - 20))+$((y - 3))" +repage \
    -format '%[fx:minima]' info: 2>/dev/null)" = 1 ]
}
e2e_key ctrl+shift+Tab
e2e_wait "the Reports page" reports_page_shown
e2e_click_in "$options" $E2E_AT_OPTIONS_CUSTOM_TEXT
e2e_key ctrl+a
e2e_type "Wine+Food"
import -window "$options" "$E2E_DIR/options.png" 2>/dev/null || true
e2e_key Return                  # OK
e2e_wait "the Options window to close" e2e_window_gone "$options"
e2e_close
e2e_wait_exit
grep -aqx $'Report Header Text=Wine+Food\r' "$settings" ||
  e2e_fail "the settings do not hold the custom text typed in Options"

# An edit of a wine: its save writes the settings into the cellar file.
e2e_restart
e2e_find_in_cellar Hillside
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*Hillside Cabernet"
e2e_click $E2E_AT_LOCATION
e2e_type Garage
e2e_close
e2e_wait_exit
[ "$(e2e_wine_field "$cellar" "Hillside Cabernet" Location)" = Garage ] ||
  e2e_fail "the edit is not in the file"
grep -aq 'Report Header Text=Wine&#43;Food' "$cellar" ||
  e2e_fail "the cellar file's settings do not hold the custom text as the reader reads it"

# The file's inode, size and modification time (to the nanosecond).
file_now() { stat -c '%i %s %y' "$cellar"; }
opening_leaves_the_file() {
  local before
  before="$(file_now)"
  e2e_restart
  e2e_close
  e2e_wait_exit
  [ "$(file_now)" = "$before" ] || e2e_fail "the $1 opening rewrote the unchanged cellar"
  ! e2e_logged "stray bytes kept as characters" ||
    e2e_fail "the $1 opening found stray bytes in the cellar file"
}
opening_leaves_the_file second
opening_leaves_the_file third

# The settings as older versions wrote them: the "+" as it stands.
"$E2E_PYTHON" - "$cellar" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert b"Wine&#43;Food" in data
open(path, "wb").write(data.replace(b"Wine&#43;Food", b"Wine+Food"))
EOF
opening_leaves_the_file "older file's"
grep -aq 'Report Header Text=Wine+Food' "$cellar" || e2e_fail "the older file was rewritten"
