#!/usr/bin/env python3
"""Turns one of the project's Markdown pages into plain text for Windows' Notepad:
markdown-to-text.py PAGE.md OUT.txt

It knows what the pages use: headings, paragraphs, lists, indented blocks, `code`, **bold**
and [links](target). The text is UTF-8 with a byte-order mark and CR LF line ends, so that
Notepad on Windows 7 shows the Hangul and the lines. Markup it does not know stops it."""

import re
import sys
import unicodedata


def convert(markdown):
    lines = []
    for line in markdown.splitlines():
        heading = re.match(r"^(#{1,3}) (.*)$", line)
        if heading:
            title = inline(heading.group(2))
            if lines and lines[-1] != "":
                lines.append("")
            lines.append(title)
            lines.append(("=" if len(heading.group(1)) == 1 else "-") * width(title))
            continue
        if line.startswith("    "):  # an indented block: commands, paths, lines shown as-is
            lines.append(line)
            continue
        lines.append(inline(line))
    return "\n".join(lines).strip("\n") + "\n"


def width(text):
    """Columns the text takes in a fixed-width font: Hangul and other wide letters take two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def inline(text):
    # A link to another page of ours names the page; one elsewhere keeps its address.
    text = re.sub(r"\[([^\]]+)\]\((https?://[^)]+)\)", r"\1 (\2)", text)
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    text = re.sub(r"`([^`]+)`", r"\1", text)
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: markdown-to-text.py PAGE.md OUT.txt")
    with open(sys.argv[1], encoding="utf-8") as page:
        text = convert(page.read())
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("    "):
            continue
        leftover = re.search(r"`|\*\*|\]\(|^\|", line)
        if leftover:
            sys.exit(f"markdown-to-text.py: {sys.argv[1]}: line {number} of the text keeps "
                     f"markup it cannot turn into text: {line!r}")
    with open(sys.argv[2], "w", encoding="utf-8-sig", newline="\r\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
