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
# The system's Python: a version manager's stand-in can take seconds to start.
E2E_PYTHON="${E2E_PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}"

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
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until grep -q '[0-9]' "$numberFile"; do
    kill -0 "$E2E_XVFB" 2>/dev/null && [ $SECONDS -lt $deadline ] ||
      e2e_fail "Xvfb did not start"
    sleep 0.1
  done
  export DISPLAY=":$(tr -dc 0-9 <"$numberFile")"
}

e2e_end() {
  e2e_cleanup
  trap - EXIT
  if [ -n "${E2E_UNENDED:-}" ]; then
    echo "$E2E_NAME: the program did not end when the system asked it to (SIGTERM)" >&2
    exit 1
  fi
}

# Ends what the journey started: a program still running is asked to end as
# the system asks it (SIGTERM), and killed when it has not ended in time.
e2e_cleanup() {
  local pid deadline=$((SECONDS + E2E_TIMEOUT))
  { exec 7>&-; } 2>/dev/null || true
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      E2E_UNENDED=1
      kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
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
    if e2e_runlog >/dev/null 2>&1; then
      e2e_log_after 0 >"$E2E_DIR/run.log"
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
  # A new home has a run log of its own, read from its start.
  E2E_MARK=0
  E2E_SELF_CLOSED=0
  rm -rf "$E2E_HOME"
  mkdir -p "$E2E_HOME/.config" "$E2E_HOME/.local/share" "$E2E_HOME/.cache" "$E2E_HOME/runtime"
  chmod 700 "$E2E_HOME/runtime"
}

# Starts the program in E2E_HOME with the arguments given, as a user's
# desktop would: only the display and the home in its environment (and a
# sanitizer's options when set, the trial web-cellar server when
# E2E_TRIAL_SERVER names one, see e2e_trial_server, and the screen's scale
# when E2E_SCALE gives one, as QT_SCALE_FACTOR). E2E_PID
# names it; its output goes to program-N.out.
e2e_start() {
  local n=${#E2E_PIDS[@]}
  # A sanitizer build keeps the options it was given (leak reports off: the
  # window toolkit keeps memory to the end).
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$E2E_HOME" LANG=C.UTF-8 \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    ${E2E_TRIAL_SERVER:+VINTROVA_TRIAL_SERVER="$E2E_TRIAL_SERVER"} \
    ${E2E_SCALE:+QT_SCALE_FACTOR="$E2E_SCALE"} \
    XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_DATA_HOME="$E2E_HOME/.local/share" \
    XDG_CACHE_HOME="$E2E_HOME/.cache" XDG_RUNTIME_DIR="$E2E_HOME/runtime" \
    "$E2E_PROGRAM" "$@" >"$E2E_DIR/program-$n.out" 2>&1 &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  e2e_acted
}

# Waits for the program E2E_PID to end by itself; its status in E2E_STATUS.
# A close asked while the cellar is being written is refused with a box that
# says so: as a user would, the journey answers it and closes again.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the program did not end"
    if e2e_close_refused; then
      e2e_answer Vintrova
      e2e_close
    fi
    sleep 0.1
  done
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
}

# ---- The trial web-cellar server ----

# Starts the tests' web-cellar server (built with the tests beside the program
# as tests/vintrova_trial_server) on 127.0.0.1 for the programs this journey
# starts next: E2E_TRIAL_SERVER names it. False when it is not built.
e2e_trial_server() {
  local server
  server="$(dirname "$E2E_PROGRAM")/../tests/vintrova_trial_server"
  [ -x "$server" ] || return 1
  mkfifo "$E2E_DIR/server.in"
  "$server" <"$E2E_DIR/server.in" >"$E2E_DIR/server.out" 2>&1 &
  E2E_PIDS+=($!)
  # The journey's shell holds the server's input open: a line at a time.
  exec 7>"$E2E_DIR/server.in"
  e2e_wait "the trial server's address" test -s "$E2E_DIR/server.out"
  E2E_TRIAL_SERVER="$(head -n1 "$E2E_DIR/server.out")"
}

# Stops the trial server taking connections (down) or lets it take them again
# (up), keeping what it holds; returns once it says so.
e2e_trial_server_say() {
  local before
  before="$(grep -c -x "$1" "$E2E_DIR/server.out" || true)"
  echo "$1" >&7
  # The program may have ended before: this waits on the server alone.
  E2E_PID="" e2e_wait "the trial server to be $1" e2e_trial_server_said "$1" "$before"
}
e2e_trial_server_said() { [ "$(grep -c -x "$1" "$E2E_DIR/server.out" || true)" -gt "$2" ]; }

# ---- Waiting ----

# e2e_wait WHAT COMMAND...: runs the command until it succeeds.
e2e_wait() {
  local what="$1"
  shift
  e2e_wait_softly "$what" "$@" || e2e_fail "waited in vain for: $what"
}

# The same, but false in place of failing the journey when the time is up.
e2e_wait_softly() {
  local what="$1"
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    [ -z "${E2E_PID:-}" ] || kill -0 "$E2E_PID" 2>/dev/null ||
      e2e_fail "the program ended while waiting for: $what"
    sleep 0.1
  done
}

# ---- The files the program writes ----

e2e_user_dir() { echo "$E2E_HOME/Documents/Tapvel"; }
e2e_cellar() { echo "$E2E_HOME/Documents/Tapvel/Cellars/${1:-Sample Cellar}.clr"; }

# The run logs of E2E_HOME, one a day, in the order they were written: a
# journey that runs over midnight goes on in the next day's log.
e2e_runlogs() {
  local dir="${E2E_HOME:-/nonexistent}/Documents/Tapvel/Log"
  compgen -G "$dir/Tapvel*.log" >/dev/null || return 1
  ls -1tr "$dir"/Tapvel*.log
}

# The run log being written: the latest day's.
e2e_runlog() {
  local log
  log="$(e2e_runlogs | tail -1)" && [ -n "$log" ] && echo "$log"
}

# How far the run logs go: the offset in the latest one, and its name.
e2e_log_position() {
  local log
  if log="$(e2e_runlog)"; then echo "$(stat -c %s "$log") $log"; else echo "0"; fi
}

# The run logs' text after a position e2e_log_position gave ("0" or none:
# all of it).
e2e_log_after() {
  local offset="${1%% *}" from="" log started=0
  [ "${1:-0}" = "${1#* }" ] || from="${1#* }"
  [ -n "$from" ] && [ -f "$from" ] || started=1
  e2e_runlogs | while IFS= read -r log; do
    if [ "$started" = 1 ]; then
      cat -- "$log"
    elif [ "$log" = "$from" ]; then
      started=1
      tail -c +$((offset + 1)) -- "$log"
    fi
  done
}

# Remembers how far the run log goes, for e2e_logged.
e2e_mark() { E2E_MARK="$(e2e_log_position)"; }

# The run log's text since the last e2e_mark.
e2e_since_mark() { e2e_log_after "${E2E_MARK:-0}"; }

# True when the run log holds the text since the last e2e_mark.
e2e_logged() {
  e2e_runlog >/dev/null || return 1
  # grep reads to the end (no -q): the journeys run with pipefail, and a
  # writer cut off by an early match would make the match a failure.
  e2e_since_mark | grep -F -- "$1" >/dev/null
}

# True when the run log holds a line matching the extended regular
# expression since the last e2e_mark; the match is printed.
e2e_logged_re() {
  e2e_runlog >/dev/null || return 1
  e2e_since_mark | grep -oE -- "$1" | tail -1 | grep .
}

e2e_wines() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" count "$1"; }
e2e_wine_rows() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" rows "$1" "${2:-}"; }
e2e_wine_field() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" field "$1" "$2" "$3"; }
e2e_wines_named() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" named "$1" "$2"; }
e2e_column() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" column "$1" "$2"; }
e2e_tagged_wine() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" tagged "$1" "$2"; }
e2e_wine_number_field() { "$E2E_PYTHON" "$E2E_DIR_LIB/cellar.py" wine "$1" "$2" "$3"; }

# ---- The program's windows ----

# The visible top-level windows of the program E2E_PID.
e2e_windows() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null; }

# The kind of window the program says it is: NORMAL for the main window,
# DIALOG for a message box or a question, SPLASH for the start-up picture.
e2e_window_type() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null |
    sed -n 's/.*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# The main window: the program's visible normal window that is no dialog's
# owner's child.
e2e_main_window() {
  local w
  for w in $(e2e_windows); do
    [ "$(e2e_window_type "$w")" = NORMAL ] || continue
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep 'window id' >/dev/null && continue
    echo "$w"
    return 0
  done
  return 1
}

# A dialog (a message box, a question) of the program, titled $1 when given.
e2e_dialog() {
  local w
  for w in $(e2e_windows); do
    [ "$(e2e_window_type "$w")" = DIALOG ] || continue
    if [ -z "${1:-}" ] || [ "$(xdotool getwindowname "$w")" = "$1" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# The Tag and Rack Wizard: the program's dialog whose title names a wine and
# its bottles ("... (6 bottles)").
e2e_wizard_window() {
  local w
  for w in $(e2e_windows); do
    [ "$(e2e_window_type "$w")" = DIALOG ] || continue
    case "$(xdotool getwindowname "$w")" in
      *" bottles)"*) echo "$w"; return 0 ;;
    esac
  done
  return 1
}

# Presses the wizard's OK (its default button) and waits for it to close.
e2e_answer_wizard() {
  e2e_wait "the Tag and Rack Wizard" e2e_wizard_window
  local w
  w="$(e2e_wizard_window)"
  e2e_press_return "$w"
  e2e_wait "the Tag and Rack Wizard to close" e2e_window_gone "$w"
}

# Rack cells as the wizard draws them: each a solid block of its state's
# colour. e2e_rack_cell WINDOW COLOUR [N] prints "x y" (in the window) of
# the N-th such cell, scanning from the top; false when there is none.
E2E_THIS_WINE="#A2A2A2"   # a bottle of the wizard's wine
E2E_EMPTY_CELL="#A0A0A0"  # an empty location
e2e_rack_cell() {
  local shot="$E2E_DIR/cells.png"
  import -window "$1" "$shot" 2>/dev/null || return 1
  "$E2E_PYTHON" "$E2E_DIR_LIB/pixels.py" block "$shot" "$2" "${3:-1}"
}
e2e_no_rack_cell() { ! e2e_rack_cell "$@" >/dev/null; }

# ---- Acting as the user ----

# A click at x y of the main window (left button unless a third argument).
e2e_click() {
  local w
  w="$(e2e_main_window)" || e2e_fail "no main window to click"
  e2e_acted
  xdotool mousemove --window "$w" "$1" "$2" click "${3:-1}"
}

# A click at x y of the window.
e2e_click_in() {
  e2e_acted
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Keys and text go to the window that has the keyboard: without a window
# manager, the one the user clicked last.
e2e_key() {
  e2e_acted
  xdotool key --delay 30 "$@"
}
e2e_type() {
  e2e_acted
  xdotool type --delay 30 -- "$1"
}

# Closes the main window as a window manager's close button does.
e2e_close() {
  local w
  w="$(e2e_main_window)" || e2e_fail "no main window to close"
  E2E_CLOSED_AT="$(e2e_log_position)"
  "$E2E_PYTHON" "$E2E_DIR_LIB/xclient.py" close "$w"
}
# True when the last close was refused because a write was running.
e2e_close_refused() {
  e2e_runlog >/dev/null || return 1
  e2e_log_after "${E2E_CLOSED_AT:-0}" | grep -F "Close Query refused: a write is running" >/dev/null
}

# Answers the program's message box or question by its default button; with
# a title, the one of that title (another dialog may be open under it).
# A message (OK alone) that nobody answers closes itself after about ten
# seconds, as the program guards an unattended run; on a loaded machine the
# journey may come to it later. Such a message has had its answer; one that
# closed itself before the journey's last key or click was another's.
e2e_answer() {
  e2e_wait "a message box" e2e_box_or_self_closed "$@"
  local w
  if ! w="$(e2e_dialog "$@")"; then
    E2E_SELF_CLOSED=$((E2E_SELF_CLOSED + 1))
    echo "$E2E_NAME: a message closed itself before it was answered"
    return 0
  fi
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard_unless_gone "$w"
  e2e_window_gone "$w" || e2e_key Return
  e2e_wait "the message box to close" e2e_window_gone "$w"
  # A close by itself as it was answered was this box's.
  e2e_acted
}

# How many messages of the run log closed themselves unanswered.
e2e_self_closed() {
  e2e_runlog >/dev/null || { echo 0; return 0; }
  e2e_log_after 0 | grep -ac "TConfirm AntiFreeze CloseModal" || true
}
# The messages closed by themselves up to now are not the answer to what the
# journey does next.
e2e_acted() { E2E_SELF_CLOSED="$(e2e_self_closed)"; }
# A box of the program is up, or a message closed itself since the journey
# last acted.
e2e_box_or_self_closed() {
  e2e_dialog "$@" >/dev/null || [ "$(e2e_self_closed)" -gt "${E2E_SELF_CLOSED:-0}" ]
}
e2e_take_keyboard_unless_gone() { e2e_take_keyboard "$1" || e2e_window_gone "$1"; }

e2e_window_gone() { ! e2e_windows | grep -x "$1" >/dev/null; }

# A window of the program that was not there at e2e_windows_before: a popup
# menu or a drop-down's list the last click or key opened.
e2e_windows_before() { E2E_WINDOWS_BEFORE="$(e2e_windows | sort)"; }
e2e_new_window() { comm -13 <(echo "$E2E_WINDOWS_BEFORE") <(e2e_windows | sort) | grep .; }

# Opens Tools > Options (the menu's last item: another item shares its
# letter); E2E_OPTIONS names its window.
e2e_open_options() {
  e2e_activate
  e2e_windows_before
  e2e_key alt+t
  e2e_wait "the Tools menu" e2e_new_window
  e2e_key Up Return
  e2e_wait "the Options window" e2e_window_titled "Options"
  E2E_OPTIONS="$(e2e_window_titled "Options")"
}

# Takes the Cellar grid's first wine to another cellar: e2e_transfer UPS
# TITLE TARGET opens the grid's popup on the row, picks its item UPS from the
# bottom, types the target cellar into the file dialog TITLE and presses
# Return (the key's release goes to the grid).
e2e_transfer() {
  local ups="$1" title="$2" target="$3" dialog
  e2e_windows_before
  e2e_click $E2E_AT_GRID_ROW1 3
  e2e_wait "the grid's popup" e2e_new_window
  e2e_key $(for _ in $(seq "$ups"); do printf 'Up '; done) Return
  e2e_wait "the file dialog $title" e2e_window_titled "$title"
  dialog="$(e2e_window_titled "$title")"
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
  e2e_type "$target"
  e2e_key Return
  e2e_wait "the file dialog to close" e2e_window_gone "$dialog"
}

# A window of the program whose title begins with the text (a file dialog's
# title begins with the caption the program gives it).
e2e_window_titled() {
  local w
  for w in $(e2e_windows); do
    case "$(xdotool getwindowname "$w")" in "$1"*) echo "$w" && return 0 ;; esac
  done
  return 1
}

# Gives the window the keyboard, as a click on it would, and presses Return.
# A window just listed may not be on the screen yet, and the X server refuses
# it the keyboard until it is.
e2e_press_return() {
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$1"
  e2e_key Return
}
e2e_take_keyboard() { xdotool windowfocus --sync "$1" 2>/dev/null; }

# ---- Steps several journeys share ----

# Gives the dialog the keyboard.
e2e_focus() { e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$1"; }

# File > Print Barcoded Tags (Ctrl+T), then the print dialog's Tag Layout:
# the print dialog's window in dialog, the designer's in designer.
e2e_open_designer() {
  e2e_activate
  e2e_key ctrl+t
  e2e_wait "the print dialog" e2e_dialog "Print — Vintrova"
  dialog="$(e2e_dialog "Print — Vintrova")"
  e2e_focus "$dialog"
  e2e_key alt+l # Tag Layout
  e2e_wait "the designer" e2e_dialog "Tag Layout — Vintrova"
  designer="$(e2e_dialog "Tag Layout — Vintrova")"
}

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

# Starts the program again in the same home and waits until it has opened
# its last cellar (the sample cellar unless one is named).
e2e_restart() {
  e2e_mark
  e2e_start
  e2e_wait "the cellar to open again" e2e_logged "<  CellarUserOpenCellar ${1:-$(e2e_cellar)}"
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
E2E_AT_TOOL_FIRST="30 45"    # the tool bar's first button: "Tapvel" on the Cellar page
E2E_AT_TOOL_ADD="831 45"     # the add button ("Next") on the Add Wine page
E2E_AT_TOOL_TAGS="817 45"    # "Tags & Racks" on the Cellar page
E2E_AT_GRID_ROW1="300 425"   # the first wine in the page's grid
E2E_GRID_ROW_HEIGHT=18       # the grid's rows, one below the other
E2E_AT_BOTTLES="412 267"     # the Bottles box of the Add Wine and the Cellar page
# The Add Wine page's boxes and buttons, for a wine typed by hand:
E2E_AT_ADDWINE_CLEAR="621 45"    # the tool bar's "Clear" on the Add Wine page
E2E_AT_ADDWINE_WINERY="95 182"   # Winery
E2E_AT_ADDWINE_LABEL="290 182"   # Label
E2E_AT_ADDWINE_VARIETY="490 182" # Variety
E2E_AT_ADDWINE_VINTAGE="30 267"  # Vintage
E2E_AT_ADDWINE_PRICE="225 335"   # the option slot "Price"
E2E_AT_ADDWINE_WHITE="97 293"    # the type button "White"
E2E_AT_LOCATION="82 335"     # the Cellar page's Location box
E2E_AT_VINTAGE="30 267"      # the Cellar page's Vintage box
E2E_AT_PRICE="225 335"       # the Cellar page's option slot "Price"
E2E_AT_ADDWINE_TAB="279 139" # the wine pages' "Add Wine" tab
E2E_AT_WINERY="95 182"       # the Cellar page's Winery box
E2E_AT_SEARCH="950 166"      # the search box of the Cellar and the Add Wine page
E2E_AT_SEARCH_ALL="832 190"  # the Add Wine page's "Search All Countries" button
E2E_AT_TOOL_CLEAR="677 45"   # "Clear" on the Cellar page
# In the dialog of Tools > Remove Bottle Tag or Rack Information:
E2E_AT_CLEAR_TAG_RANGE="119 50" # the button "Remove Tag Numbers Between"
E2E_AT_CLEAR_TAG_TO="447 50"    # the range's last number
E2E_AT_CLEAR_OK="970 340"       # OK
E2E_AT_TOOL_PICTURE="180 67" # the tool bar's "Image" button: link a label picture
E2E_AT_CELLAR_PICTURE="1285 270" # the Cellar page's label picture slot
E2E_AT_TOOL_GRAPH="496 45"   # the tool bar's "Graph" button
E2E_AT_TOOL_PRINT="355 45"   # the tool bar's "Print": the page as listed
E2E_AT_ADDWINE_SCAN="587 293"    # the Add Wine page's "Scan": add wines by their barcode
# In the scanning window:
E2E_AT_SCAN_CODE="360 50"       # the code field the scanner types into
E2E_AT_SCAN_UNDO="150 20"       # "Undo": takes the last scan back
# In the Tag and Rack Wizard (its window), on the tag grid:
E2E_AT_WIZARD_TICK1="33 93"     # bottle 1's tick
E2E_AT_WIZARD_TAG1="113 93"     # bottle 1's Tag cell
E2E_WIZARD_ROW_HEIGHT=20        # the bottles' rows, one below the other
E2E_AT_WIZARD_DUPLICATES="275 513" # "Check for Duplicate Locations"
# In a question of Yes, No and Cancel (its window):
E2E_AT_QUESTION_NO="286 210"    # "No"
# In the Rules dialog:
E2E_AT_RULE_NEW="57 274"        # "New"
E2E_AT_RULE_SAVE="57 332"       # "Save"
E2E_AT_RULE_FIELD1="453 69"     # the first criteria row's field
E2E_AT_RULE_VALUE1="808 69"     # the first criteria row's value
E2E_AT_RULE_ACTION="325 360"    # the action's box ("Move wine")
E2E_AT_RULE_CLOSE="974 398"     # "Close"
# In the Tag Layout window (the print dialog's Tag Layout):
E2E_AT_DESIGNER_TEXT="482 22"     # the speed button "Text": add a text
E2E_AT_DESIGNER_SAVE_AS="330 22"  # the speed button "Save As...": a "*.tag" file
E2E_AT_DESIGNER_OPEN="238 22"     # the speed button "Open...": a "*.tag" file
E2E_AT_DESIGNER_DEFAULT_TAG="241 244" # "Default Tag": the factory tag
E2E_AT_DESIGNER_DEFAULT_LABEL="241 272" # "Default Label (4x14)": the factory label
E2E_AT_DESIGNER_CORNER="341 97"   # just inside the tag's top-left corner
E2E_AT_DESIGNER_SAVE="872 407"    # "Save"
E2E_AT_DESIGNER_INCHES="62 272"   # the unit "Inches"
E2E_AT_DESIGNER_MILLIMETERS="75 298" # the unit "Millimeters"
# In the Options window (Tools > Options), on its Reports page:
E2E_AT_OPTIONS_CUSTOM_TEXT="375 307" # the page header's "Custom Text"
# and on its first page, Adding Wine:
E2E_AT_OPTIONS_VINTAGES="420 57"     # "Vintages to display"
E2E_AT_OPTIONS_PER_WINE="420 505"    # "Vintages per wine"

# The run log is written in batches and drops lines while a burst of them
# waits (it keeps at most 101), so a line a journey waits for can be missing
# after a busy step. A message box is different: the program writes out every
# waiting line before it shows one, and the box is a window the X server
# shows. The journeys change pages through that.

# Shows a page through the View menu: e2e_view KEY PAGE, the menu item's key
# and the page's name in the run log ("Cellar", "Add Wine"). The item on its
# own page only says it is shown already; that message is what ends the
# change, whether the page was shown before or the first press changed to it.
# Afterwards the page is shown, the message answered and the run log written
# out.
e2e_view() {
  local key="$1" page="$2" attempt
  # After a message box the keyboard goes back to the window with a click.
  e2e_activate
  for attempt in 1 2 3; do
    e2e_mark
    e2e_key alt+v "$key"
    # The page changed (as far as the run log tells), or it was shown already.
    E2E_TIMEOUT=20 e2e_wait_softly "the $page page" e2e_view_done "$page" && break
  done
  if ! e2e_box_or_self_closed; then
    e2e_key alt+v "$key"
  fi
  e2e_answer
}

e2e_view_done() { e2e_box_or_self_closed || e2e_logged "New Page=$1"; }

# True when the page's grid shows a wine in row N (1 the first): the row's
# first cell, as the main window shows it, holds text.
e2e_grid_row_shown() {
  local w y
  w="$(e2e_main_window)" || return 1
  y=$((${E2E_AT_GRID_ROW1#* } + ($1 - 1) * E2E_GRID_ROW_HEIGHT - 5))
  [ "$(import -window "$w" -crop "40x10+8+$y" +repage -colorspace gray \
    -format '%[fx:mean<0.97]' info: 2>/dev/null)" = 1 ]
}

# Types the text into the page's search box and searches: the box is in the
# same place on the Cellar and the Add Wine page.
e2e_search() {
  e2e_click $E2E_AT_SEARCH
  e2e_key ctrl+a
  e2e_type "$1"
  e2e_key Return
}

# True once the page display has read the Add Wine page since Bottles was left
# (after the last e2e_mark): the page's wine is then entered, and the tool
# bar's add button stands where E2E_AT_TOOL_ADD clicks. Leaving Bottles shows
# the page again, and the tool bar follows only at the next reading.
e2e_read_after_bottles() {
  e2e_since_mark |
    awk '/sAddWineBottlesExit/ { left = 1; reading = 0 } left && /< Timer display/ { reading = 1 }
      END { exit !reading }'
}

# Adds bottles of a guide's wine on the Add Wine page: e2e_add_from_guide
# LABEL BOTTLES [more] finds the wine by its label, shows it, types the
# bottles and presses the tool bar's add button, then answers the message
# that says so. With "more" the wine is in the cellar already: the question
# "... is already in your cellar" is answered Yes (add to its stock).
e2e_add_from_guide() {
  local label="$1"
  e2e_view g "Add Wine"         # View > Wine Guide: the Add Wine page
  e2e_mark
  e2e_search "$label"
  e2e_wait "the guide's wine listed" e2e_logged "Search $label found 1"
  e2e_click $E2E_AT_GRID_ROW1
  e2e_wait "the guide's wine on the page" e2e_logged_re "> MainDisplayAddWinePageRecord .*$label"
  e2e_click $E2E_AT_BOTTLES
  e2e_key ctrl+a
  e2e_type "$2"
  e2e_key Tab
  e2e_wait "the page display's reading after Bottles" e2e_read_after_bottles
  e2e_click $E2E_AT_TOOL_ADD
  [ "${3:-}" != more ] || e2e_answer # "Do you want to add to existing stock record": Yes
  e2e_answer_wizard             # the Tag and Rack Wizard on the new bottles: OK
  e2e_answer                    # "N bottles of ... added to your cellar"
}

# Shows the Cellar page (View > Cellar) and lists the wines whose names hold
# the text. A cellar opened on the Cellar page, and the Cellar page shown,
# list the cellar's wines in the background, and that listing replaces a
# search typed before it ends: the search waits for the listing after the
# last of them (a cellar saved under another name is not listed again).
e2e_find_in_cellar() {
  e2e_view c Cellar
  e2e_wait "the Cellar page's wines listed" e2e_cellar_listed
  e2e_mark
  e2e_search "$1"
}
# Shows the wine NAME, found by the search WORD, on the Cellar page:
# e2e_show_in_cellar WORD NAME.
e2e_show_in_cellar() {
  e2e_find_in_cellar "$1"
  e2e_wait "$2 on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$2"
}
# Types the text over the box at the place, the box keeping the keyboard:
# e2e_type_over X Y TEXT.
e2e_type_over() {
  e2e_click $1 $2
  e2e_key ctrl+a
  e2e_type "$3"
}
# Shows the wine labelled LABEL (found by the search WORD) on the Cellar page
# and types YEAR over its Vintage, the box keeping the keyboard; marks the
# run log after.
e2e_type_vintage() {
  e2e_find_in_cellar "$1"
  e2e_wait "the wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord .*$2"
  e2e_click $E2E_AT_VINTAGE
  e2e_key ctrl+a
  e2e_type "$3"
  e2e_mark
}
e2e_cellar_listed() {
  e2e_log_after 0 | awk '/New Page=Cellar|<  CellarUserOpenCellar / { listed = 0 }
    /BgndDisplayTask Cellar [0-9]+ Wines displayed/ { listed = 1 } END { exit !listed }'
}
