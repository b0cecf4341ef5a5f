# A label picture of the user's own, linked to the shown wine with the
# picture button: it is filed in the images folder under the wine's image
# name, shown on the Cellar page in its own colours at the size of its slot
# (read from the screen), and the cellar file names it after the close. The
# picture is a 1-bit palette PNG, as scanners write them: gold over dark red.
e2e_first_start
cellar="$(e2e_cellar)"
label="Hillside Cabernet"
e2e_activate
e2e_find_in_cellar Hillside
e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$label"
picture="$E2E_HOME/Pictures/hillside label.png"
mkdir -p "$(dirname "$picture")"
"$E2E_PYTHON" - "$picture" <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
w, h = 200, 300
rows = b"".join(b"\0" + (b"\xff" if y < 100 else b"\0") * (w // 8) for y in range(h))
open(sys.argv[1], "wb").write(
    b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 3, 0, 0, 0)) +
    chunk(b"PLTE", bytes([139, 0, 0, 255, 215, 0])) + chunk(b"IDAT", zlib.compress(rows)) +
    chunk(b"IEND", b""))
EOF
e2e_click $E2E_AT_TOOL_PICTURE
e2e_wait "the file dialog" e2e_window_titled "Open a Label"
dialog="$(e2e_window_titled "Open a Label")"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_type "$picture"
e2e_key Return
e2e_wait "the dialog to close" e2e_window_gone "$dialog"
images="$(e2e_user_dir)/Images"
filed() { ls "$images" | grep -q '\.png$'; }
e2e_wait "the picture filed in the images folder" filed
shot="$E2E_DIR/label-image.png"
# The size on the screen of the area of one colour: "width height".
colour_area() {
  convert "$shot" -fuzz 4% -fill black +opaque "$1" -trim -format '%w %h' info: 2>/dev/null
}
red='rgb(139,0,0)' gold='rgb(255,215,0)'
# The slot holds the picture in its colours, not a narrow strip or a checker.
shown() {
  local w h
  import -window root "$shot" 2>/dev/null || return 1
  read -r w h <<<"$(colour_area "$red")"
  [ "${w:-0}" -ge 60 ] && [ "${h:-0}" -ge 60 ] || return 1
  read -r w h <<<"$(colour_area "$gold")"
  [ "${w:-0}" -ge 60 ] && [ "${h:-0}" -ge 20 ]
}
e2e_wait_softly "the picture on the Cellar page" shown ||
  e2e_fail "the Cellar page does not show the picture in its colours at its slot's size" \
    "(dark red $(colour_area "$red"), gold $(colour_area "$gold"))"
name="$(ls "$images" | grep '\.png$' | head -1)"
cmp -s "$images/$name" "$picture" || e2e_fail "the filed picture differs from the chosen one"
e2e_close
e2e_wait_exit
stored="$(e2e_wine_field "$cellar" "$label" Image)"
[ "$stored" = "$name" ] || e2e_fail "the cellar names '$stored' as the label image, not '$name'"
