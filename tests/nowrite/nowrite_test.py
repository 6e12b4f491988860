#!/usr/bin/env python3
"""A run of the program, closed from outside in any of the ways its user closes it, Ctrl+C pressed
first or not, and a run of the console program leave the test prefix as they found it: the
registry hives and the drive_c tree are the same afterwards, apart from what Wine itself changes on
every start (named below). The program's only output is its firewall probe's one line, the console
program's its result, which ends with the same line.

nowrite_test.py WINE_RUN PREFIX PROGRAM CLOSER CHECK_PROGRAM, PREFIX as the Wine wrapper takes it:
the prefix compared is the copy of the case's worker.
"""
import functools
import os
import re
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

WINESERVER = "/usr/lib/wine/wineserver64"
# Lengthens every wait, as for the GoogleTest programs (tests/support/waits.h).
TIMEOUT_FACTOR = int(os.environ.get("KIVO_TIMEOUT_FACTOR") or 1)
HIVES = ("system.reg", "user.reg", "userdef.reg")
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
# The runs, each named and closed by the closer's arguments: the ways the user closes the dialog,
# the OK button, whose exchange saves, the Cancel button, the Escape key and the close box, and one
# run in which Ctrl+C copies the result first (the clipboard is the Wine server's, not the
# prefix's).
RUNS = (
    ("ok", ["--close", "ok"]),
    ("cancel", ["--close", "cancel"]),
    ("escape", ["--close", "escape"]),
    ("close-box", ["--close", "close-box"]),
    ("ctrl+c, then ok", ["--copy", "--close", "ok"]),
)

# What Wine changes on every start, whatever program it runs: found by putting a program that does
# nothing through the same procedure. A key's time is written twice in a hive, after its name and
# as its "#time=" line; both are left out for these keys only, so that elsewhere a value added and
# removed again, or a subkey made, still shows. (Unlike Windows, Wine keeps a key's time when a
# value is set to the data it already holds, so such a write cannot be seen here.)
WINE_KEY_TIMES = [
    # The device manager registers the display adapter and monitor, the PCI bus and Wine's own
    # virtual input devices again on every start.
    ("system.reg", r"System\\CurrentControlSet\\Control\\Class\\.*"),
    ("system.reg", r"System\\CurrentControlSet\\Control\\DeviceClasses\\.*"),
    ("system.reg", r"System\\CurrentControlSet\\Enum\\.*"),
    # Wine makes its volatile NetworkCards subkey again on every start, which renews its parent's
    # time; the subkey itself is never written to the hive.
    ("system.reg", r"Software\\Microsoft\\Windows NT\\CurrentVersion"),
    # Likewise the font set-up's volatile Cache subkey.
    ("user.reg", r"Software\\Wine\\Fonts"),
]
WINE_VALUES = [
    # The display adapter's driver date, which Wine sets to the time of each start, and to the day
    # of it, which changes when a run crosses midnight.
    ("system.reg", r"System\\CurrentControlSet\\Control\\Class\\"
                   r"\{4D36E968-E325-11CE-BFC1-08002BE10318\}\\0000", '"DriverDateData"'),
    ("system.reg", r"System\\CurrentControlSet\\Control\\Class\\"
                   r"\{4D36E968-E325-11CE-BFC1-08002BE10318\}\\0000", '"DriverDate"'),
    # The monitor's properties, among them its rectangle as the display driver last found it: once,
    # in a fresh worker, the first start after the first snapshot wrote 1280x1024 over 1024x768.
    ("system.reg", r"System\\CurrentControlSet\\Enum\\DISPLAY\\.*\\Properties\\.*", "@"),
]
# drive_c needs no entry: under Wine 8.0 a run leaves no file, folder or time stamp changed there.

# Contents are not read: the kernel sets a file's change time on every write, and no program can
# set it back, so the times and size show every write.

KEY_LINE = re.compile(r"\[(.*)\](?: (\d+))?")


def parse_hive(path):
    """The hive as its header lines and {key name: {"time": ..., "meta": {...}, "values": {...}}},
    names and data as Wine writes them (escaped, data wrapped lines joined)."""
    header, keys, key = [], {}, None
    lines = iter(path.read_text(encoding="utf-8", errors="surrogateescape").split("\n"))
    for line in lines:
        # Long data goes on over lines ending in a backslash, each next one indented.
        while line.endswith("\\"):
            line = line[:-1] + next(lines, "").lstrip()
        if not line:
            continue
        match = KEY_LINE.fullmatch(line)
        if match:
            key = keys.setdefault(match[1], {"time": [match[2]], "meta": {}, "values": {}})
        elif key is None:
            header.append(line)
        elif line.startswith("#time="):
            key["time"].append(line[len("#time="):])
        elif line.startswith("#"):
            name, _, data = line.partition("=")
            key["meta"][name] = data
        else:
            name, data = split_value(line)
            key["values"][name] = data
    return header, keys


def split_value(line):
    """'"name"=data' or '@=data' as (name, data), the name still quoted."""
    if line.startswith("@="):
        return "@", line[2:]
    end = 1
    while line[end] != '"':
        end += 2 if line[end] == "\\" else 1
    return line[:end + 1], line[end + 2:]


def file_record(path):
    info = os.lstat(path)
    if stat.S_ISLNK(info.st_mode):
        return {"link": os.readlink(path)}
    record = {"mtime": info.st_mtime_ns, "ctime": info.st_ctime_ns}
    if stat.S_ISDIR(info.st_mode):
        # A folder's times change when anything in it is made, renamed or removed, even a
        # temporary file gone again by the end.
        return record
    record["size"] = info.st_size
    return record


def snapshot(prefix):
    hives = {name: parse_hive(prefix / name) for name in HIVES}
    root = prefix / "drive_c"
    files = {".": file_record(root)}
    # Each folder is recorded in its parent; links to folders are recorded, not followed.
    for folder, subfolders, names in os.walk(root):
        for name in subfolders + names:
            path = Path(folder, name)
            files[str(path.relative_to(root))] = file_record(path)
    return hives, files


def readable(text):
    """A name or string as Wine writes it, without the backslashes it adds before backslashes,
    quotes and brackets."""
    return re.sub(r'\\([\\"\[\]])', r"\1", text)


def is_wine_key_time(hive, key):
    return any(h == hive and re.fullmatch(pattern, readable(key))
               for h, pattern in WINE_KEY_TIMES)


def is_wine_value(hive, key, value):
    return any(h == hive and re.fullmatch(pattern, readable(key)) and v == value
               for h, pattern, v in WINE_VALUES)


def hive_differences(hive, before, after):
    header_before, keys_before = before
    header_after, keys_after = after
    found, wine = [], 0
    if header_before != header_after:
        found.append(f"{hive}: header {header_before} -> {header_after}")
    for name in sorted(keys_before.keys() | keys_after.keys()):
        old, new = keys_before.get(name), keys_after.get(name)
        if old is None or new is None:
            change, key = ("added", new) if old is None else ("removed", old)
            found.append(f"{hive}: [{readable(name)}] {change} {key['values']}")
            continue
        if old["time"] != new["time"]:
            if is_wine_key_time(hive, name):
                wine += 1
            else:
                found.append(f"{hive}: [{readable(name)}] time {old['time']} -> {new['time']}")
        for part in ("meta", "values"):
            for item in sorted(old[part].keys() | new[part].keys()):
                was, now = old[part].get(item), new[part].get(item)
                if was == now:
                    continue
                if is_wine_value(hive, name, item):
                    wine += 1
                else:
                    found.append(f"{hive}: [{readable(name)}] {item}: {was} -> {now}")
    return found, wine


def file_differences(before, after):
    found = []
    for path in sorted(before.keys() | after.keys()):
        old, new = before.get(path), after.get(path)
        if old is None or new is None:
            found.append(f"drive_c/{path}: {'added' if old is None else 'removed'}")
        elif old != new:
            changed = sorted(field for field in old.keys() | new.keys()
                             if old.get(field) != new.get(field))
            found.append(f"drive_c/{path}: " + ", ".join(
                f"{field} {old.get(field)} -> {new.get(field)}" for field in changed))
    return found


def end_wine(prefix):
    """Ends the prefix's server and every process in it; the server writes the hives as it goes."""
    subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=str(prefix)),
                   stderr=subprocess.DEVNULL, check=False)


def is_32_bit(program):
    """Whether the PE file is an i386 image: its header's machine field, at the offset 0x3c gives."""
    data = Path(program).read_bytes()
    header = int.from_bytes(data[0x3c:0x40], "little")
    return int.from_bytes(data[header + 4:header + 6], "little") == 0x14c


def program_files(hives, program):
    # On 64-bit Windows the native view of the registry names both folders: a 64-bit program's, and
    # the one a 32-bit program sees. On 32-bit Windows (a prefix made as win32) there is one.
    header, keys = hives["system.reg"]
    key = keys[r"Software\\Microsoft\\Windows\\CurrentVersion"]
    wow64 = is_32_bit(program) and "#arch=win64" in header
    name = '"ProgramFilesDir (x86)"' if wow64 else '"ProgramFilesDir"'
    return readable(key["values"][name].strip('"'))


def run_program(wine, program, closer, closing_arguments, output):
    """Runs the program with the Wine wrapper's command WINE until the closer, given these
    arguments, has closed its dialog; returns the failures seen."""
    failures = []
    # Files rather than pipes, the closer's too: a process of Wine's own started during the run
    # (its desktop, its services) may inherit the output of the program or of the closer, and
    # would hold a pipe open long after it ended.
    with open(output / "stdout", "wb") as stdout, open(output / "stderr", "wb") as stderr, \
            open(output / "closer", "w+b") as closer_output:
        run = subprocess.Popen([*wine, program], stdout=stdout, stderr=stderr,
                               stdin=subprocess.DEVNULL)
        closing = subprocess.run([*wine, closer, *closing_arguments], stdin=subprocess.DEVNULL,
                                 stdout=closer_output, stderr=subprocess.STDOUT,
                                 timeout=90 * TIMEOUT_FACTOR)
        if closing.returncode != 0:
            closer_output.seek(0)
            failures.append(f"the closer failed ({closing.returncode}): "
                            f"{closer_output.read().decode(errors='replace')}")
        try:
            status = run.wait(timeout=20 * TIMEOUT_FACTOR)
            if status != 0:
                failures.append(f"the program ended with status {status}")
        except subprocess.TimeoutExpired:
            failures.append("the program still runs after its dialog was closed")
    return failures


def run_check_program(wine, program, output):
    """Runs the console program with the Wine wrapper's command WINE to its end; returns the
    failures seen."""
    with open(output / "stdout", "wb") as stdout, open(output / "stderr", "wb") as stderr:
        try:
            status = subprocess.run([*wine, program], stdout=stdout, stderr=stderr,
                                    stdin=subprocess.DEVNULL, timeout=60 * TIMEOUT_FACTOR).returncode
        except subprocess.TimeoutExpired:
            return ["the console program still runs"]
    # Nothing of the launcher is in the test prefix, so no row is ticked.
    return [] if status == 2 else [f"the console program ended with status {status}, expected 2"]


def firewall_line(hives, program):
    """The firewall probe's line, as the C run time's text mode writes it on Windows as under Wine:
    its newline as CR LF. Under Wine's own firewall objects every path is listed and disabled."""
    return (f"Authorized application {program_files(hives, program)}\\Tolvek\\KivoWebLauncher\\"
            "KivoWebLauncher.exe is disabled in the firewall.\r\n").encode()


def dialog_output(stdout, stderr, line):
    """The program's failures to print its line alone."""
    failures = []
    if stdout != line:
        failures.append(f"standard output {stdout!r}, expected {line!r}")
    if stderr:
        failures.append(f"standard error {stderr!r}, expected nothing")
    return failures


def console_output(stdout, stderr, line):
    """The console program's failures to print its result, after a byte order mark and ending with
    the line, and nothing on standard error but what the Wine wrapper says of its status."""
    failures = []
    if not (stdout.startswith(BYTE_ORDER_MARK) and stdout.endswith(line)):
        failures.append(f"standard output {stdout!r}, expected the result ending with {line!r}")
    own = stderr.partition(b"wine-run: ")[0]
    if own:
        failures.append(f"standard error {own!r}, expected nothing")
    return failures


def run_and_compare(prefix, program, run, expect_output, before):
    """One run, run(output folder) giving its failures, of a program of the tree of PROGRAM;
    returns its failures and those expect_output(stdout, stderr, firewall line) finds, the number
    of Wine's own changes left out, and the snapshot after it."""
    hives_before, files_before = before
    with tempfile.TemporaryDirectory() as output:
        output = Path(output)
        try:
            failures = run(output)
        finally:
            end_wine(prefix)
        stdout = (output / "stdout").read_bytes()
        stderr = (output / "stderr").read_bytes()

    hives_after, files_after = snapshot(prefix)
    wine = 0
    for hive in HIVES:
        found, left_out = hive_differences(hive, hives_before[hive], hives_after[hive])
        failures += found
        wine += left_out
    failures += file_differences(files_before, files_after)
    failures += expect_output(stdout, stderr, firewall_line(hives_after, program))
    return failures, wine, (hives_after, files_after)


def main(wine_run, kind, program, closer, check_program):
    # The wrapper runs each program in this case's worker's copy of the prefix, with the worker's
    # X server (and says so when there is none); the copy is the one compared.
    wine = [wine_run, kind]
    prefix = Path(subprocess.run([str(Path(wine_run).parent / "worker-prefix"), kind],
                                 capture_output=True, text=True, check=True).stdout.strip())
    # Made on first use, and any update of its own done by Wine, before the first snapshot.
    subprocess.run([*wine, "wineboot.exe"], check=True)
    end_wine(prefix)
    state = snapshot(prefix)

    runs = [(name, functools.partial(run_program, wine, program, closer, closing_arguments),
             dialog_output) for name, closing_arguments in RUNS]
    runs.append(("the console program", functools.partial(run_check_program, wine, check_program),
                 console_output))
    # Each run is compared with the state the one before left.
    failed = 0
    for name, run, expect_output in runs:
        failures, wine_own, state = run_and_compare(prefix, program, run, expect_output, state)
        for failure in failures:
            print(f"FAIL ({name}, in {prefix}):", failure)
        print(f"{name}: {len(failures)} difference(s) or failure(s); "
              f"{wine_own} change(s) of Wine's own left out")
        failed += len(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
