# Sourced by the test and run scripts: a private Wine prefix under the build tree and a private
# Xvfb display, both ended by wine_env_stop. Only the processes started here are stopped.

# wine_env_start BUILD_DIR [use-existing-display] [NAME]
# The prefix is BUILD_DIR/wineprefix, or BUILD_DIR/wineprefix-NAME: a prefix of its own, with its
# own server and desktop, for tests that run beside those of the others. The private display is
# 1280 x 1024 pixels, or ZELKORVA_SCREEN (WIDTHxHEIGHT) when set: a screen of a scaled display
# has as many more pixels as the scaling.
wine_env_start() {
  mkdir -p "$1"
  local build name=wineprefix
  build=$(cd "$1" && pwd)
  [ -z "${3:-}" ] || name="wineprefix-$3"
  export WINEPREFIX="$build/$name"
  export WINEARCH=win32
  export WINEDEBUG=-all
  # No Mono or Gecko installer prompts when the prefix is made, and no entries in the host's
  # desktop menus for what the tests start or install.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # The ANSI code page is then 1252, the one the program's texts are written in.
  export LANG=C.UTF-8
  WINE_ENV_XVFB_PID=
  if [ "${2:-}" != use-existing-display ] || [ -z "${DISPLAY:-}" ]; then
    local displayfile="$build/$name.display"
    rm -f "$displayfile"
    Xvfb -displayfd 3 -screen 0 "${ZELKORVA_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$displayfile" 2>"$build/$name.xvfb.log" &
    WINE_ENV_XVFB_PID=$!
    local tries=0
    while [ ! -s "$displayfile" ]; do
      tries=$((tries + 1))
      if [ $tries -gt 100 ] || ! kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null; then
        echo "wine-env: Xvfb did not start (see $build/$name.xvfb.log)" >&2
        return 1
      fi
      sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$displayfile")"
  fi
  mkdir -p "$WINEPREFIX"
  # One server for the whole run: much faster than one per process. Its diagnostics go to a file.
  wineserver -p 2>>"$build/$name.wineserver.log"
  if [ ! -f "$WINEPREFIX/.zelkorva-ready" ]; then
    echo "wine-env: making the Wine prefix $WINEPREFIX" >&2
    wineboot -i
    # Without a window manager, Wine waits about 2 s on each closing window unless unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
    # Keep Wine from linking COM1... to the machine's serial devices: the tests own the numbering.
    local n
    for n in $(seq 1 20); do
      wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d '' /f >/dev/null
    done
    rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
    touch "$WINEPREFIX/.zelkorva-ready"
  fi
  # Wine links Documents, Desktop and the other user folders to the host's home: plain folders in
  # their place, so that nothing the tests or an installer write there lands outside the prefix.
  local link
  while IFS= read -r -d '' link; do
    rm "$link"
    mkdir "$link"
  done < <(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type l -print0)
  # Start Wine's own services now, with no pipes of ours: a service started later by a test
  # would inherit the test's output pipe and hold it open after the test has ended.
  wineboot </dev/null >/dev/null 2>&1
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    WINE_ENV_XVFB_PID=
  fi
}
