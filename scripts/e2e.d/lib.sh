# The journeys' shared helpers; scripts/e2e sources this in each journey's own
# shell. A journey is one file NN-name.sh here: it starts the program with
# e2e_start, acts with e2e_key, e2e_type and e2e_click, waits with e2e_wait
# and checks what the program wrote; any failed step ends it through e2e_fail,
# which keeps a screenshot, the run log and the program's output.

E2E_DIR_LIB="$(dirname "${BASH_SOURCE[0]}")"
# How long one condition may take; a wait ends as soon as it holds.
E2E_TIMEOUT="${E2E_TIMEOUT:-90}"
# The screen the user has: the smallest common laptop screen.
E2E_SCREEN="${E2E_SCREEN:-1366x768}"

# ---- The journey's display and programs ----

e2e_begin() {
  E2E_NAME="$1"
  E2E_DIR="$E2E_OUT/$E2E_NAME"
  mkdir -p "$E2E_DIR"
  E2E_PIDS=()
  E2E_HOMES=0
  trap e2e_cleanup EXIT
  # Xvfb picks a free display number itself and writes it down: other
  # displays on this machine are never touched.
  local numberFile="$E2E_DIR/display"
  : >"$numberFile"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN}x24" -nolisten tcp -noreset \
    3>"$numberFile" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB=$!
  local tries=0
  until grep -q '[0-9]' "$numberFile"; do
    kill -0 "$E2E_XVFB" 2>/dev/null && [ $tries -lt $((E2E_TIMEOUT * 10)) ] ||
      e2e_fail "Xvfb did not start"
    sleep 0.1
    tries=$((tries + 1))
  done
  export DISPLAY=":$(tr -dc 0-9 <"$numberFile")"
}

e2e_end() {
  e2e_cleanup
  trap - EXIT
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  E2E_PIDS=()
  if [ -n "${E2E_XVFB:-}" ]; then
    kill "$E2E_XVFB" 2>/dev/null || true
    wait "$E2E_XVFB" 2>/dev/null || true
    E2E_XVFB=""
  fi
}

# Fails the journey: says why, keeps a screenshot, the run log and the
# program's output, and names them.
e2e_fail() {
  local why="$*"
  {
    echo "$E2E_NAME: $why"
    if [ -n "${DISPLAY:-}" ] && import -window root "$E2E_DIR/failure.png" 2>/dev/null; then
      echo "  screenshot: $E2E_DIR/failure.png"
    fi
    local log
    log="$(e2e_runlog 2>/dev/null || true)"
    if [ -n "$log" ] && [ -f "$log" ]; then
      cp "$log" "$E2E_DIR/run.log"
      echo "  run log:    $E2E_DIR/run.log"
    fi
    if ls "$E2E_DIR"/program-*.out >/dev/null 2>&1; then
      echo "  output:     $(ls "$E2E_DIR"/program-*.out | tr '\n' ' ')"
    fi
  } | tee "$E2E_DIR/failure.txt" >&2
  exit 1
}

# A fresh home (and XDG folders) for the next start; E2E_HOME names it.
e2e_home() {
  E2E_HOMES=$((E2E_HOMES + 1))
  E2E_HOME="$E2E_DIR/home$E2E_HOMES"
  rm -rf "$E2E_HOME"
  mkdir -p "$E2E_HOME/.config" "$E2E_HOME/.local/share" "$E2E_HOME/.cache" "$E2E_HOME/runtime"
  chmod 700 "$E2E_HOME/runtime"
}

# Starts the program in E2E_HOME with the arguments given, as a user's
# desktop would: only the display and the home in its environment. E2E_PID
# names it; its output goes to program-N.out.
e2e_start() {
  local n=${#E2E_PIDS[@]}
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$E2E_HOME" LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_DATA_HOME="$E2E_HOME/.local/share" \
    XDG_CACHE_HOME="$E2E_HOME/.cache" XDG_RUNTIME_DIR="$E2E_HOME/runtime" \
    "$E2E_PROGRAM" "$@" >"$E2E_DIR/program-$n.out" 2>&1 &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# Waits for the program E2E_PID to end by itself; its status in E2E_STATUS.
e2e_wait_exit() {
  local waited=0
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ $waited -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program did not end"
    sleep 0.1
    waited=$((waited + 1))
  done
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
}

# ---- Waiting ----

# e2e_wait WHAT COMMAND...: runs the command until it succeeds.
e2e_wait() {
  local what="$1"
  shift
  local tries=0
  until "$@" >/dev/null 2>&1; do
    [ $tries -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "waited in vain for: $what"
    [ -z "${E2E_PID:-}" ] || kill -0 "$E2E_PID" 2>/dev/null ||
      e2e_fail "the program ended while waiting for: $what"
    sleep 0.1
    tries=$((tries + 1))
  done
}

# ---- The files the program writes ----

e2e_user_dir() { echo "$E2E_HOME/Documents/Tapvel"; }
e2e_cellar() { echo "$E2E_HOME/Documents/Tapvel/Cellars/${1:-Sample Cellar}.clr"; }

# The day's run log of E2E_HOME.
e2e_runlog() {
  local log
  for log in "${E2E_HOME:-/nonexistent}"/Documents/Tapvel/Log/Tapvel*.log; do
    [ -f "$log" ] && echo "$log" && return 0
  done
  return 1
}

# Remembers how far the run log goes, for e2e_logged.
e2e_mark() {
  E2E_MARK=0
  local log
  if log="$(e2e_runlog)"; then E2E_MARK=$(stat -c %s "$log"); fi
}

# True when the run log holds the text since the last e2e_mark.
e2e_logged() {
  local log
  log="$(e2e_runlog)" || return 1
  tail -c +$((${E2E_MARK:-0} + 1)) "$log" | grep -qF -- "$1"
}

# True when the run log holds a line matching the extended regular
# expression since the last e2e_mark; the match is printed.
e2e_logged_re() {
  local log
  log="$(e2e_runlog)" || return 1
  tail -c +$((${E2E_MARK:-0} + 1)) "$log" | grep -oE -- "$1" | tail -1 | grep .
}

e2e_wines() { python3 "$E2E_DIR_LIB/cellar.py" count "$1"; }
e2e_wine_field() { python3 "$E2E_DIR_LIB/cellar.py" field "$1" "$2" "$3"; }

# ---- The program's windows ----

# The visible top-level windows of the program E2E_PID.
e2e_windows() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null; }

# The main window: the program's visible window that is no dialog.
e2e_main_window() {
  local w
  for w in $(e2e_windows); do
    [ -z "$(python3 "$E2E_DIR_LIB/xclient.py" transient "$w")" ] && echo "$w" && return 0
  done
  return 1
}

# A dialog (a message box, a question) of the program, titled $1 when given.
e2e_dialog() {
  local w
  for w in $(e2e_windows); do
    [ -n "$(python3 "$E2E_DIR_LIB/xclient.py" transient "$w")" ] || continue
    if [ -z "${1:-}" ] || [ "$(xdotool getwindowname "$w")" = "$1" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# ---- Acting as the user ----

# A click at x y of the main window (left button unless a third argument).
e2e_click() {
  local w
  w="$(e2e_main_window)" || e2e_fail "no main window to click"
  xdotool mousemove --window "$w" "$1" "$2" click "${3:-1}"
}

# Keys and text go to the window that has the keyboard: without a window
# manager, the one the user clicked last.
e2e_key() { xdotool key --delay 30 "$@"; }
e2e_type() { xdotool type --delay 30 -- "$1"; }

# Closes the main window as a window manager's close button does.
e2e_close() {
  local w
  w="$(e2e_main_window)" || e2e_fail "no main window to close"
  python3 "$E2E_DIR_LIB/xclient.py" close "$w"
}

# Answers the program's message box or question by its default button.
e2e_answer() {
  e2e_wait "a message box" e2e_dialog
  local w
  w="$(e2e_dialog)"
  e2e_press_return "$w"
  e2e_wait "the message box to close" e2e_window_gone "$w"
}

e2e_window_gone() { ! e2e_windows | grep -qx "$1"; }

# Gives the window the keyboard, as a click on it would, and presses Return.
e2e_press_return() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  e2e_key Return
}

# ---- Steps several journeys share ----

# Starts the program in a fresh home and waits until the first run has made
# the sample cellar and listed its wines on the Cellar page. E2E_WINES: their
# number.
e2e_first_start() {
  e2e_home
  e2e_start "$@"
  e2e_wait "the sample cellar to open" e2e_logged "<  CellarUserOpenCellar $(e2e_cellar)"
  e2e_wait "the sample cellar's wines listed" \
    e2e_logged_re "BgndDisplayTask Cellar [1-9][0-9]* Wines displayed"
  E2E_WINES="$(e2e_wines "$(e2e_cellar)")"
}

# The user gives the window the keyboard by clicking on its status line.
e2e_activate() {
  local w
  w="$(e2e_main_window)" || e2e_fail "no main window"
  local height
  height="$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
  e2e_click 300 $((height - 10))
}

# ---- Where the window puts things ----
# What the journeys click, as the default layout places it in the main window
# on the 1366x768 screen. A change of the page layout changes these places,
# and only these.
E2E_AT_TOOL_FIRST="31 67"  # the tool bar's first button: "Tapvel" on the Cellar page
E2E_AT_TOOL_ADD="831 67"   # the add button ("Next") on the Add Wine page
E2E_AT_GRID_ROW1="300 438" # the first wine in the page's grid
E2E_AT_BOTTLES="490 214"   # the Add Wine page's Bottles box
E2E_AT_LOCATION="40 280"   # the Cellar page's Location box
E2E_AT_TOOL_PICTURE="180 67" # the tool bar's "Image" button: link a label picture

# Shows the Cellar page (View > Cellar) and lists the wines whose names hold
# the text: the search box has the keyboard once the page has changed to it
# (so the Wine Guide's page comes first).
e2e_find_in_cellar() {
  # After a message box the keyboard goes back to the window with a click.
  e2e_activate
  e2e_mark
  e2e_key alt+v g
  e2e_wait "the Add Wine page" e2e_logged "== EVENT: WineReference1"
  e2e_key alt+v c
  e2e_wait "the Cellar page" e2e_logged "== EVENT: Cellar1 Cellar1Click"
  e2e_type "$1"
  e2e_key Return
}
