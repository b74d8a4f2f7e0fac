#!/usr/bin/env python3
"""Writes a program's manual page (roff, section 1) from its --help text.

The help text is the one source: the usage lines become SYNOPSIS, plain paragraphs at the left
margin DESCRIPTION, and every other "Heading:" at the left margin a section of that name whose
indented lines are kept as laid out.

Usage: make_man.py PROGRAM NAME VERSION SUMMARY OUTPUT [--see-also PAGE(1) ...]
"""
import argparse
import re
import subprocess
import sys

HEADING = re.compile(r"^([A-Za-z][A-Za-z ]*):(.*)$")


def escape(text: str) -> str:
    text = text.replace("\\", "\\e").replace("-", "\\-")
    # A line that starts with a dot or a quote would be read as a request.
    return "\\&" + text if text.startswith((".", "'")) else text


def sections(help_text: str):
    """(title, prose paragraphs, verbatim lines) in the order of the help text."""
    result = []
    title, prose, lines, cut = "DESCRIPTION", [], [], 0
    paragraph = []

    def close_paragraph():
        if paragraph:
            prose.append(" ".join(paragraph))
            paragraph.clear()

    for line in help_text.splitlines():
        heading = HEADING.match(line)
        if heading:
            close_paragraph()
            if prose or lines:
                result.append((title, list(prose), list(lines)))
            name = heading.group(1).strip()
            title = "SYNOPSIS" if name.lower() == "usage" else name.upper()
            prose, lines = [], []
            rest = heading.group(2)
            # "Usage: prog ..." continues on lines indented to line up under "prog".
            cut = len(line) - len(rest.lstrip()) if rest.strip() else 0
            if rest.strip():
                lines.append(rest.strip())
        elif not line.strip():
            close_paragraph()
            if lines and title != "DESCRIPTION":
                lines.append("")
        elif line[0] != " ":
            if title == "SYNOPSIS" or lines:
                # Prose after the usage or a block belongs to the description.
                result.append((title, list(prose), list(lines)))
                title, prose, lines = "DESCRIPTION", [], []
            paragraph.append(line.strip())
        else:
            lines.append(line[cut:] if cut and line[:cut].isspace() else line)
    close_paragraph()
    if prose or lines:
        result.append((title, prose, lines))
    return result


def verbatim(lines):
    while lines and not lines[-1].strip():
        lines.pop()
    indents = [len(l) - len(l.lstrip()) for l in lines if l.strip()]
    cut = min(indents) if indents else 0
    out = [".nf"]
    out += [escape(l[cut:]) if l.strip() else "" for l in lines]
    out.append(".fi")
    return out


def manual(name, version, summary, help_text, see_also):
    out = [f'.TH {escape(name.upper())} 1 "" "TQ580 {escape(version)}" "User Commands"',
           ".SH NAME", f"{escape(name)} \\- {escape(summary)}"]
    for title, prose, lines in sections(help_text):
        out.append(f".SH {escape(title)}")
        for i, paragraph in enumerate(prose):
            if i:
                out.append(".PP")
            out.append(escape(paragraph))
        if lines:
            if prose:
                out.append(".PP")
            out += verbatim(lines)
    if see_also:
        out += [".SH SEE ALSO", ", ".join(f"\\fB{escape(p.split('(')[0])}\\fR({p.split('(')[1]}"
                                           if "(" in p else escape(p) for p in see_also)]
    return "\n".join(out) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("name")
    parser.add_argument("version")
    parser.add_argument("summary")
    parser.add_argument("output")
    parser.add_argument("--see-also", nargs="*", default=[])
    args = parser.parse_args()
    run = subprocess.run([args.program, "--help"], capture_output=True, text=True, check=False)
    if run.returncode != 0 or not run.stdout.strip():
        print(f"make_man.py: {args.program} --help failed ({run.returncode}): {run.stderr}",
              file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8") as page:
        page.write(manual(args.name, args.version, args.summary, run.stdout, args.see_also))
    return 0


if __name__ == "__main__":
    sys.exit(main())
