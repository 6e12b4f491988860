# Sourced: the machine's store, where what takes minutes to make and depends on nothing of a
# clone is kept once for every clone on this machine (the x86 root, its kernel, one made worker
# of each kind of Windows, the lint's stamps). KIVO_STORE names it; by default
# ~/.cache/kivo-web-launcher-manager. Each entry is named by its kind and a hash of everything it
# is made from, so a change to any of it makes another entry of that kind, and it is made whole or
# not at all: in a folder of its own, renamed to its name once complete.
#
# A run holds a shared lock on each entry it uses (ENTRY.lock, whose time marks the entry's last
# use), from before it looks at the entry until the last process of the run that inherited the
# lock has ended, the Wine servers that outlive a command by 30 s among them. An entry is made
# under that lock held exclusively, and removed under it too: whenever a run takes an entry, it
# removes what a run ended halfway left, and the entries that no run has used for STORE_DAYS days,
# of any kind: of a kind that this machine no longer takes (the emulated machine's, where runs
# enter by chroot), no run would take one to remove the others.
STORE=${KIVO_STORE:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo-web-launcher-manager}
STORE_DAYS=14

# store_key TEXT...: a name's hash of the texts given (file contents, versions).
store_key() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }

# store_lock FILE -s|-x: opens FILE and takes its lock, shared or exclusive, in this shell (the
# descriptor is STORE_FD, never closed: every process started from here holds it too). A file that
# a removal took away meanwhile is opened again: a lock on it would lock nothing.
store_lock() {
  local file=$1 mode=$2
  while :; do
    exec {STORE_FD}>>"$file"
    if ! flock -n "$mode" "$STORE_FD"; then
      echo "store: waiting for ${file%.lock}, which another run is making or removing" >&2
      flock "$mode" "$STORE_FD"
    fi
    [ "$(stat -L -c %i "/dev/fd/$STORE_FD")" != "$(stat -c %i "$file" 2>/dev/null)" ] || return 0
    exec {STORE_FD}>&-
  done
}

# store_entry KIND KEY MAKER [ARGS...]: takes the entry KIND-KEY for this run and sets STORE_ENTRY
# to it, made first when it is not there by MAKER ARGS... FOLDER, a command (not a function: its
# errors must end it) that fills the new FOLDER. Then removes the old entries.
store_entry() {
  local kind=$1 key=$2 new
  shift 2
  STORE_ENTRY=$STORE/$kind-$key
  mkdir -p "$STORE"
  store_lock "$STORE_ENTRY.lock" -s
  touch "$STORE_ENTRY.lock"
  if [ ! -e "$STORE_ENTRY" ]; then
    exec {STORE_FD}>&-
    store_lock "$STORE_ENTRY.lock" -x
    if [ -e "$STORE_ENTRY" ]; then
      echo "store: $STORE_ENTRY was made meanwhile by another run" >&2
    else
      # Left by a run that ended halfway; no other run makes this entry while the lock is held.
      rm -rf "$STORE_ENTRY".new.*
      new=$STORE_ENTRY.new.$$
      mkdir "$new"
      echo "store: making $STORE_ENTRY" >&2
      if ! "$@" "$new"; then
        rm -rf "$new"
        exec {STORE_FD}>&-
        echo "store: making $STORE_ENTRY failed" >&2
        return 1
      fi
      mv -T "$new" "$STORE_ENTRY"
    fi
    flock -s "$STORE_FD"
  fi
  store_sweep
}

# store_sweep removes each entry but this run's that no run holds and none has used for STORE_DAYS
# days, and what a run ended halfway left: a lock that nobody holds beside no entry, and the
# half-made folder beside it.
store_sweep() {
  local lock entry fd
  for lock in "$STORE"/*.lock; do
    entry=${lock%.lock}
    [ -e "$lock" ] && [ "$entry" != "$STORE_ENTRY" ] || continue
    exec {fd}>>"$lock"
    if flock -n -x "$fd" &&
       [ "$(stat -L -c %i "/dev/fd/$fd")" = "$(stat -c %i "$lock" 2>/dev/null)" ]; then
      if [ ! -e "$entry" ]; then
        rm -rf "$entry".new.* "$lock"
      elif [ -n "$(find "$lock" -maxdepth 0 -mmin +$((STORE_DAYS * 24 * 60)))" ]; then
        echo "store: removing $entry, unused for more than $STORE_DAYS days" >&2
        rm -rf "$entry" "$lock"
      fi
    fi
    exec {fd}>&-
  done
}

# store_size says how much of the disk the store takes, and the rule that bounds it.
store_size() {
  echo "store: $(du -sh "$STORE" | cut -f1) in $STORE; what no run has used for $STORE_DAYS days" \
       "goes whenever a run takes an entry"
}
