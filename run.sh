#!/bin/sh
# Builds the system and starts the application server on an embedded database,
# created on the first start in build/stage/server/userdb. The server listens on
# port 211; an account that may not bind ports below 1024 uses 21100 instead
# (VT_PORT chooses another).
set -eu
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
if [ -z "${VT_PORT:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then VT_PORT=211; else VT_PORT=21100; fi
fi
exec "${VT_BUILD_DIR:-$ROOT/build}/stage/server/Velto_Server" --port "$VT_PORT" "$@"
