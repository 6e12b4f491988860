#!/usr/bin/env bash
# Checks the rule of the machine's store (scripts/lib/store.sh) in a store of its own, with makers
# that take no time: an entry is made once and reused after; a second run that needs an entry
# while another makes it waits and makes nothing; an entry that no run has used for the bound is
# removed when a run takes another, but not while a run holds it; what a run killed while making
# left is removed.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d /tmp/kivo-store-check.XXXXXX)
export KIVO_STORE=$work/store
holder=
trap '[ -z "$holder" ] || kill -- -"$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "check-store: $*" >&2; exit 1; }
# take KEY MAKER...: a run that takes the entry check-KEY; what it says is in $work/said-KEY.
take() {
  local key=$1
  shift
  bash -c '. scripts/lib/store.sh; store_entry check "$@"' take "$key" "$@" 2>>"$work/said-$key"
}
old() { touch -d "15 days ago" "$KIVO_STORE/check-$1.lock"; }

take 1 true
take 1 true
[ "$(grep -c '^store: making' "$work/said-1")" -eq 1 ] || fail "an entry was made twice"

take 2 bash -c 'sleep 2' maker &
sleep 0.5
take 2 true
wait
grep -q '^store: waiting' "$work/said-2" || fail "a second run did not wait for the entry being made"
[ "$(grep -c '^store: making' "$work/said-2")" -eq 1 ] || fail "two runs made one entry"

# A run that holds entry 1, as its Wine servers hold it after the run's command has ended.
setsid bash -c '. scripts/lib/store.sh; store_entry check 1 true; exec sleep 60' &
holder=$!
disown "$holder"
sleep 0.5
old 1
old 2
take 3 true
[ -e "$KIVO_STORE/check-1" ] || fail "an entry that a run holds was removed"
[ ! -e "$KIVO_STORE/check-2" ] || fail "an entry that no run used for 15 days was kept"
[ -e "$KIVO_STORE/check-3" ] || fail "the entry taken is not there"

setsid bash -c '. scripts/lib/store.sh; store_entry check 4 bash -c "sleep 60" maker' \
  2>"$work/said-4" &
maker=$!
disown "$maker"
for _ in $(seq 50); do
  ! compgen -G "$KIVO_STORE/check-4.new.*" >/dev/null || break
  sleep 0.1
done
kill -9 -- -"$maker"
take 5 true
! compgen -G "$KIVO_STORE/check-4*" >/dev/null || fail "what a killed run left was kept"
echo "check-store: entries made once, waited for, removed when old and unheld, kept when held;" \
     "a killed run's half-made entry removed"
