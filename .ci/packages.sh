# Debian packages installed when missing. Sourced by CI steps.

# usage: install_packages LABEL [PACKAGE...]; nothing to do without packages.
install_packages() {
  local label=$1 started
  shift
  [ $# -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "$label: installing $* needs root" >&2
    return 1
  fi
  echo "$label: installing $*"
  started=$SECONDS
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
  echo "$label: installed in $((SECONDS - started)) s"
}

# usage: need_command LABEL COMMAND PACKAGE...: the packages when COMMAND is missing.
need_command() {
  local label=$1 command=$2
  shift 2
  command -v "$command" >/dev/null || install_packages "$label" "$@"
}

# Debian's emscripten; em++ runs its JavaScript tools with Debian's node modules.
need_emscripten() {
  need_command "$1" em++ emscripten nodejs
  export NODE_PATH=/usr/share/nodejs
}
