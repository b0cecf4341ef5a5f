# A stock typed into Bottles and saved while the box still holds the
# keyboard: the sample's Sunrise Riesling (2 bottles) gets 9, then at once
# Ctrl+S, Cellar > Save Cellar (Alt+C, S), or the window's close. Each saves
# the 9 the page shows: the cellar file holds Qty 9, and the wine's log says
# so.
riesling="Sunrise Riesling"
qty_is() { [ "$(e2e_wine_field "$cellar" "$riesling" Qty)" = "$1" ]; }
for route in ctrl+s menu close; do
  e2e_first_start
  cellar="$(e2e_cellar)"
  qty_is 2 || e2e_fail "the sample's $riesling has Qty $(e2e_wine_field "$cellar" "$riesling" Qty)"
  e2e_find_in_cellar Sunrise
  e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$riesling"
  e2e_click $E2E_AT_BOTTLES
  e2e_key ctrl+a
  e2e_type 9
  case "$route" in
    ctrl+s) e2e_key ctrl+s ;;
    menu)
      e2e_windows_before
      e2e_key alt+c
      e2e_wait "the Cellar menu" e2e_new_window
      e2e_key s
      ;;
    close) e2e_close ;;
  esac
  if [ "$route" != close ]; then
    e2e_wait "the file to hold Qty 9 after $route" qty_is 9
    import -window root "$E2E_DIR/saved-by-$route.png"
    e2e_close
  fi
  e2e_wait_exit
  qty_is 9 || e2e_fail "after $route the file holds Qty $(e2e_wine_field "$cellar" "$riesling" Qty)"
  e2e_wine_field "$cellar" "$riesling" Log | grep -F "Stock is 9" >/dev/null ||
    e2e_fail "after $route the wine's log does not say Stock is 9"
done
