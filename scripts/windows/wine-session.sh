# Sourced by the Windows test job. bl_wine_start brings up a private Xvfb display (with GLX over Mesa, which
# Wine's WGL needs), a fresh Wine prefix and one persistent wineserver for the whole suite; bl_wine_stop ends
# all three and removes the prefix. bl_wine_start installs bl_wine_stop as the EXIT trap, so nothing keeps
# running after the job, whatever way it ends. Wine is only the test bed: the deliverables target Windows.
BL_WINE=/usr/lib/wine/wine64
BL_WINESERVER=/usr/lib/wine/wineserver64
BL_WINE_DIR=""
BL_XVFB_PID=""
BL_SAVED_TMPDIR=""

bl_wine_start() {
  BL_WINE_DIR="$(mktemp -d "${TMPDIR:-/tmp}/bl-wine.XXXXXX")"
  trap bl_wine_stop EXIT
  trap 'exit 130' INT TERM

  # -displayfd lets the server take a free display number itself and tell us which, without races.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$BL_WINE_DIR/display" \
    >"$BL_WINE_DIR/xvfb.log" 2>&1 &
  BL_XVFB_PID=$!
  local waited=0
  until [ -s "$BL_WINE_DIR/display" ]; do
    if ! kill -0 "$BL_XVFB_PID" 2>/dev/null || [ $waited -ge 100 ]; then
      echo "Xvfb did not start:" >&2; cat "$BL_WINE_DIR/xvfb.log" >&2; return 1
    fi
    sleep 0.1; waited=$((waited + 1))
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$BL_WINE_DIR/display")"
  # wineserver keeps its socket directory (wine-XXXXXX) under TMPDIR and leaves it behind when it stops;
  # inside the session's folder it goes with the rest.
  BL_SAVED_TMPDIR="${TMPDIR-unset}"
  export TMPDIR="$BL_WINE_DIR/tmp"
  mkdir -p "$TMPDIR"
  export WINEPREFIX="$BL_WINE_DIR/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
  # One server for the whole suite (it daemonises); each run then starts in about a second.
  "$BL_WINESERVER" -p
  "$BL_WINE" wineboot -i >"$BL_WINE_DIR/wineboot.log" 2>&1 || {
    echo "Wine prefix set-up failed:" >&2; cat "$BL_WINE_DIR/wineboot.log" >&2; return 1; }
}

# Runs a Windows program under the session's Wine; arguments as for the program.
bl_wine_run() {
  "$BL_WINE" "$@"
}

bl_wine_stop() {
  if [ -n "$BL_WINE_DIR" ] && [ -n "${WINEPREFIX:-}" ]; then
    "$BL_WINESERVER" -k 2>/dev/null || true
    "$BL_WINESERVER" -w 2>/dev/null || true
  fi
  if [ -n "$BL_XVFB_PID" ]; then
    kill "$BL_XVFB_PID" 2>/dev/null || true
    wait "$BL_XVFB_PID" 2>/dev/null || true
    BL_XVFB_PID=""
  fi
  if [ -n "$BL_WINE_DIR" ]; then
    rm -rf "$BL_WINE_DIR"
    BL_WINE_DIR=""
  fi
  if [ -n "$BL_SAVED_TMPDIR" ]; then
    if [ "$BL_SAVED_TMPDIR" = unset ]; then unset TMPDIR; else export TMPDIR="$BL_SAVED_TMPDIR"; fi
    BL_SAVED_TMPDIR=""
  fi
}
