# The window on the two common screens: it fits the screen and the Cellar and
# Add Wine pages are kept as screenshots (cellar-WxH.png, add-wine-WxH.png)
# to be looked at.
for screen in 1366x768 1920x1080; do
  e2e_end
  E2E_SCREEN="$screen"
  e2e_begin "$E2E_NAME"
  E2E_MARK=0
  e2e_first_start
  w="$(e2e_main_window)"
  geometry="$(xdotool getwindowgeometry "$w")"
  size="$(sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' <<<"$geometry")"
  [ "${size%x*}" -le "${screen%x*}" ] && [ "${size#*x}" -le "${screen#*x}" ] ||
    e2e_fail "the window is $size on a $screen screen"
  import -window root "$E2E_DIR/cellar-$screen.png"
  e2e_view g "Add Wine"         # View > Wine Guide: the Add Wine page
  import -window root "$E2E_DIR/add-wine-$screen.png"
  e2e_close
  e2e_wait_exit
done
