# The graphs: the tool bar's Graph button and each graph of the View menu
# open the graph window on the sample cellar with the graph of their kind
# drawn and titled; Escape closes it. Print goes where the print dialog's
# printer choice says: on a machine without printers that is "PDF file", which
# writes the chart to a PDF file the user names, and the PDF's text holds the
# chart's title.
e2e_first_start
# A wine on the Cellar page, for its maturity curve.
e2e_activate
e2e_click $E2E_AT_GRID_ROW1
e2e_wait "a wine on the Cellar page" e2e_logged_re "> MainDisplayCellarPageRecord "

graph_window() {
  local w
  for w in $(e2e_windows); do
    [ "$(e2e_window_type "$w")" = DIALOG ] || continue
    [ "$(xdotool getwindowname "$w")" = Vintrova ] && echo "$w" && return 0
  done
  return 1
}

# Opens a graph with the keys (or the tool bar's Graph button when the first
# argument is "button"), waits for the graph of the kind drawn with the
# title, keeps a screenshot and leaves the window open; GRAPH names it.
open_graph() {
  local kind="$1" title="$2"
  shift 2
  e2e_activate
  e2e_mark
  if [ "$1" = button ]; then
    e2e_click $E2E_AT_TOOL_GRAPH
  else
    e2e_key "$@"
  fi
  e2e_wait "the $kind graph window" graph_window
  GRAPH="$(graph_window)"
  e2e_wait "the $kind graph drawn" e2e_logged "< GraphRedraw $kind: $title"
  e2e_logged "not drawn" && e2e_fail "the $kind graph says it is not drawn"
  sleep 0.3
  import -window root "$E2E_DIR/graph-$kind.png" 2>/dev/null || true
}

close_graph() {
  e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$GRAPH"
  e2e_key Escape
  e2e_wait "the graph window to close" e2e_window_gone "$GRAPH"
}

open_graph Contents "Bottles by Vintage: Sample Cellar" button
close_graph
open_graph Contents "Bottles by Vintage: Sample Cellar" alt+v o
close_graph
open_graph Added "Bottles Added Each Month: Sample Cellar" alt+v a
close_graph
# Two items of the menu answer to "t": the first press chooses the first.
open_graph Tapveled "Bottles Tapveled Each Month: Sample Cellar" alt+v t Return
close_graph
open_graph Total "Number of Bottles: Sample Cellar" alt+v l
close_graph
open_graph Gantt "Cellar Timeline" alt+v t t Return
close_graph
open_graph Maturity "Wine Maturity" alt+v m
close_graph

# Print to a PDF file.
open_graph Contents "Bottles by Vintage: Sample Cellar" button
eval "$(xdotool getwindowgeometry --shell "$GRAPH")"
xdotool mousemove --window "$GRAPH" $((WIDTH - 30)) 16 click 1
e2e_wait "the file dialog of the print" e2e_window_titled "Print to a PDF File"
dialog="$(e2e_window_titled "Print to a PDF File")"
pdf="$E2E_HOME/graph.pdf"
e2e_wait "the window on the screen to take the keyboard" e2e_take_keyboard "$dialog"
e2e_type "$pdf"
e2e_key Return
e2e_wait "the PDF written" e2e_logged "< GraphPrint printed"
pdftotext "$pdf" - | grep -F "Bottles by Vintage: Sample Cellar" >/dev/null ||
  e2e_fail "the PDF does not hold the chart's title"
pdftoppm -png -r 50 -singlefile "$pdf" "$E2E_DIR/graph-print" 2>/dev/null || true
close_graph
e2e_close
e2e_wait_exit
