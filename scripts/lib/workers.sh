# Sourced by the suites: CTest's workers, as many as the cores given to the run (nproc, which
# honours taskset), each a Windows of its own for the cases CTest hands it: TREE/workers/N holds
# the worker's prefixes (cmake/wine-run takes them for its cases) and the display of its own X
# server. start_workers TREE PREFIX... starts the X servers and writes the file of resources CTest
# hands out; with the calling shell end the X servers and, first, every Wine server of the
# workers' prefixes named, whose services would keep a display. run_workers ARGS... runs CTest
# across the workers and checks the console program's JSON that the cases kept against its
# schema. WORKERS is their number. A worker's first case in each of its Windows starts that
# Windows' server and services, which stay up for the suite (cmake/wine-run).
. scripts/lib/xserver.sh

start_workers() {
  WORKERS_TREE=$1
  shift
  WORKERS_PREFIXES=("$@")
  WORKERS=$(nproc)
  WORKERS_XSERVERS=()
  # A server left from an earlier run may still hold its processes (a killed case's idle copies
  # among them): every run begins with none.
  end_worker_servers
  trap stop_workers EXIT
  local named=() n slots= start=$SECONDS
  for ((n = 0; n < WORKERS; n++)); do
    launch_xserver
    WORKERS_XSERVERS+=("$XSERVER_PID")
    named+=("$XSERVER_NAMED")
    slots+="${slots:+,}{\"id\": \"$n\", \"slots\": 1}"
  done
  for ((n = 0; n < WORKERS; n++)); do
    XSERVER_NAMED=${named[n]}
    await_xserver
    mkdir -p "$WORKERS_TREE/workers/$n"
    echo "$DISPLAY" >"$WORKERS_TREE/workers/$n/display"
  done
  # Each case takes one worker ("workers:1", tests/CMakeLists.txt).
  echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"workers\": [$slots]}]}" \
    >"$WORKERS_TREE/workers/resources.json"
  echo "workers: $WORKERS, their X servers up in $((SECONDS - start)) s"
}

run_workers() {
  # Each case that runs the console program with --json keeps what it printed here
  # (tests/e2e/console_run.cpp), for a validator that only the Unix side has.
  local outputs=$WORKERS_TREE/json-outputs status=0
  rm -rf "$outputs"
  mkdir -p "$outputs"
  export KIVO_JSON_OUTPUTS="Z:$PWD/$outputs"
  # CTest's own option names the file of resources.
  ctest -j "$WORKERS" \
    --resource-spec-file "$PWD/$WORKERS_TREE/workers/resources.json" "$@" || status=$?
  scripts/lib/check-json.py docs/KivoWebLauncherCheck.schema.json "$outputs" || status=1
  return "$status"
}

# All at once: each waits for its server to write the registry and end, seconds in the emulated
# machine.
end_worker_servers() {
  local n prefix ends=()
  for ((n = 0; n < WORKERS; n++)); do
    for prefix in "${WORKERS_PREFIXES[@]}"; do
      WINEPREFIX=$PWD/$WORKERS_TREE/workers/$n/$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null &
      ends+=($!)
    done
  done
  wait "${ends[@]}" || true
}

stop_workers() {
  local start=$SECONDS
  end_worker_servers
  echo "workers: their Wine servers ended in $((SECONDS - start)) s"
  kill "${WORKERS_XSERVERS[@]}" 2>/dev/null
  wait "${WORKERS_XSERVERS[@]}" 2>/dev/null
}
