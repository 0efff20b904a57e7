#!/bin/sh
# Builds the system and starts the application server on an embedded database,
# created on the first start in build/stage/server/userdb. The server listens on
# port 211; an account that may not bind ports below 1024 uses 21100 instead
# (VT_PORT chooses another). With a display (DISPLAY or WAYLAND_DISPLAY) the
# client opens once the server listens, and closing it stops the server; without
# one only the server runs. Further options go to the server.
set -eu
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
if [ -z "${VT_PORT:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then VT_PORT=211; else VT_PORT=21100; fi
fi
STAGE="${VT_BUILD_DIR:-$ROOT/build}/stage"
SERVER="$STAGE/server/Velto_Server"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): starting only the application server."
  exec "$SERVER" --port "$VT_PORT" "$@"
fi

# The server's output goes to a file, so that the terminal shows the client's.
OUTPUT="$STAGE/server/run.out"
"$SERVER" --headless --port "$VT_PORT" "$@" >"$OUTPUT" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
while ! grep -q "listening on" "$OUTPUT" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$OUTPUT" >&2
    echo "The application server did not start." >&2
    exit 1
  fi
  sleep 0.2
done
echo "The application server listens on port $VT_PORT (its output: $OUTPUT)."
"$STAGE/client/Velto_Dorna"
