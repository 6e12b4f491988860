# Sourced: kernel_runs_32bit_code tells whether this machine's kernel runs 32-bit code, asked by
# starting the x86 root's 32-bit loader. Some of these machines' kernels have ia32 emulation
# switched off; ask each time, never assume.
kernel_runs_32bit_code() {
  chroot build/x86-machine/root /lib/ld-linux.so.2 --version >/dev/null 2>&1
}
