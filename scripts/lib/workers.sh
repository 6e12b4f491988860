# Sourced by the suites: CTest's workers, as many as the cores given to the run (nproc, which
# honours taskset), each a Windows of its own for the cases CTest hands it: TREE/workers/N holds
# the worker's prefixes (cmake/wine-run takes them for its cases) and the display of its own X
# server. start_workers TREE PREFIX... starts the X servers and writes the file of resources CTest
# hands out; with the calling shell end the X servers and, first, every Wine server of the
# workers' prefixes named, whose services would keep a display. run_workers ARGS... lists the
# cases, runs CTest across the workers and checks the console program's JSON that the cases kept
# against its schema. WORKERS is their number.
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
  run_cases "$@" || status=$?
  scripts/lib/check-json.py docs/KivoWebLauncherCheck.schema.json "$outputs" || status=1
  return "$status"
}

run_cases() {
  local start=$SECONDS
  list_cases
  echo "workers: every program's cases listed in $((SECONDS - start)) s"
  # CTest's own option names the file of resources.
  ctest -j "$WORKERS" \
    --resource-spec-file "$PWD/$WORKERS_TREE/workers/resources.json" "$@"
}

# Every program's cases listed at once: CTest would list them one after another as it reads the
# tree. Each is CTest's own listing of a tree of that program alone, so that CTest then takes the
# list as made. All run in worker 0, named as CTest names a case's worker, once its prefixes'
# servers and Wine's services are up: a listing that found none would start the services itself,
# and wait for its output until they end, 30 s after the last program. Meanwhile every other
# worker's servers and services start too, which its first cases would otherwise wait for while
# the machine has processors to spare; they stay up for the workers' cases (cmake/wine-run). A
# listing that fails is CTest's to report when it lists the program again.
list_cases() {
  local n prefix listing worker0=() others=() listings=() start=$SECONDS
  for ((n = 0; n < WORKERS; n++)); do
    for prefix in "${WORKERS_PREFIXES[@]}"; do
      CTEST_RESOURCE_GROUP_0_WORKERS=id:$n,slots:1 cmake/wine-run "$WORKERS_TREE/$prefix" \
        cmd.exe /c exit >/dev/null 2>&1 &
      if [ "$n" -eq 0 ]; then worker0+=($!); else others+=($!); fi
    done
  done
  wait "${worker0[@]}" || true
  echo "workers: worker 0's Wine services up in $((SECONDS - start)) s"
  while IFS= read -r -d '' listing; do
    (
      alone=$(mktemp -d)
      printf 'include([==[%s]==])\n' "$listing" >"$alone/CTestTestfile.cmake"
      CTEST_RESOURCE_GROUP_0_WORKERS=id:0,slots:1 ctest --test-dir "$alone" -N >/dev/null 2>&1 ||
        true
      rm -rf "$alone"
    ) &
    listings+=($!)
  done < <(find "$PWD/$WORKERS_TREE" -name '*_include.cmake' -print0)
  [ "${#listings[@]}" -eq 0 ] || wait "${listings[@]}"
  [ "${#others[@]}" -eq 0 ] || wait "${others[@]}" || true
  echo "workers: every worker's Wine services up in $((SECONDS - start)) s"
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
