# Shared by the benchmark scripts (sourced, after `set -euo pipefail`).
# Scripts that start an X server or time programs on the screen set `work`
# (a scratch folder) first; the trap there kills `xpid`.

value() { # key file...: the key's value from each file, one per line
  awk -v k="$1" '$1 == k { print $2 }' "${@:2}"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

install_packages() { # package...: Debian packages the peers come in
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get install -y --no-install-recommends "$@" >/dev/null
}

start_xvfb() { # an X server of our own, DISPLAY set to it
  # -displayfd picks a free display, so other benchmarks' servers do not
  # clash; -noreset keeps the server as it is between the programs timed on it.
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
}

# Whole programs timed from outside: process start to the magenta marker the
# test file carries on the X screen (screen_wait). Needs build, runs, work.
# lumora_first_home HOME makes Lumora's application folder once in
# HOME/lumora-first; screen_ms then starts every run from a copy of it in
# HOME/lumora, so no run reopens the file the one before it showed.
lumora_first_home() {
  screen_home=$1
  mkdir -p "$screen_home/lumora-first"
  LUMORA_HOME=$screen_home/lumora-first LUMORA_EXIT_AFTER_SHOW=1 "$build/lumora" >/dev/null 2>&1 || true
}
screen_ms() { # name command...: median ms of `runs` runs; each in $work/screen-NAME
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    rm -rf "$screen_home/lumora" && cp -a "$screen_home/lumora-first" "$screen_home/lumora"
    "$build/bench/screen_wait" 255 0 255 1500 30000 -- "$@" >>"$work/screen-$name" 2>>"$work/log" || true
    sleep 0.5
  done
  median <"$work/screen-$name"
}
