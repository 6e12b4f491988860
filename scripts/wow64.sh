# Sourced by the test and benchmark commands: whether wine64 can run the x86 build's 32-bit
# programs here. It does so in its wow64 mode, which needs a kernel that gives 64-bit processes a
# 32-bit code segment; a kernel with its ia32 emulation switched off has none, and there Wine
# starts a 32-bit process that faults at its first 32-bit instruction.

# Asked once: the answer is kept for this shell and the commands it starts.
wow64_runs() {
  if [ -z "${KIVO_WOW64_RUNS:-}" ]; then
    KIVO_WOW64_RUNS=no
    cmake/wine-run "$PWD/build/x86/wineprefix" build/x86/bin/framework_test.exe \
      --gtest_list_tests >/dev/null 2>&1 && KIVO_WOW64_RUNS=yes
    export KIVO_WOW64_RUNS
  fi
  [ "$KIVO_WOW64_RUNS" = yes ]
}

wow64_unavailable() {
  echo "wine64 cannot start a 32-bit program on this machine: its kernel has no 32-bit code" \
       "segment for 64-bit processes (ia32 emulation is off), which Wine's wow64 mode needs."
}
