#!/usr/bin/env python3
"""Turns the measurements of bench/run into its table, on standard output and
as Markdown, and into a bar chart in SVG.

    python3 bench/report.py RESULTS-DIR MARKDOWN-FILE SVG-FILE

RESULTS-DIR holds manifest.tsv (the groups, rows, peak RSS and output
comparisons that bench/run wrote), hyperfine's JSON files, GROUP.NAME.json,
one or more per group, the ratios to the bare copy of bench/pairs.py,
GROUP.pairs, and machine.tsv. A row whose program writes more than it reads
has its output's size in the manifest: its floor copied that many bytes."""

import json
import os
import statistics
import sys
from xml.sax.saxutils import escape


def read_results(directory):
    groups, rows, rss, same, floors = {}, [], {}, {}, {}
    with open(os.path.join(directory, "manifest.tsv"), encoding="utf-8") as manifest:
        for line in manifest:
            kind, *fields = line.rstrip("\n").split("\t")
            if kind == "G":
                group, label, size, chart, rss_reference = fields
                groups[group] = {"label": label, "bytes": int(size), "chart": chart == "1",
                                 "rss_reference": rss_reference}
            elif kind == "R":
                group, command, label, reference, reference_label = fields
                rows.append({"group": group, "id": command, "label": label,
                             "reference": reference, "reference_label": reference_label})
            elif kind == "M":
                group, command, kib = fields
                rss[group, command] = int(kib)
            elif kind == "F":
                group, command, size = fields
                floors[group, command] = int(size)
            elif kind == "S":
                group, first, second, verdict = fields
                same[group, frozenset((first, second))] = verdict == "same"
    # A group's commands may be timed in several hyperfine runs (rounds): the
    # median is that of all their timed runs together.
    times = {}
    for group in groups:
        for name in sorted(os.listdir(directory)):
            if not (name.startswith(group + ".") and name.endswith(".json")):
                continue
            with open(os.path.join(directory, name), encoding="utf-8") as timings:
                for result in json.load(timings)["results"]:
                    times.setdefault((group, result["command"]), []).extend(result["times"])
    # hyperfine takes the shell's own start out of each time, which leaves
    # nothing of a command as short as the smoke run's; a microsecond then
    # stands in, so that a ratio to it is large, not a division by zero.
    medians = {key: max(statistics.median(values), 1e-6) for key, values in times.items()}
    pairs = {}
    for group in groups:
        name = os.path.join(directory, group + ".pairs")
        if os.path.exists(name):
            with open(name, encoding="utf-8") as ratios:
                for command, values in json.load(ratios)["ratios"].items():
                    pairs[group, command] = statistics.median(values)
    machine = {}
    with open(os.path.join(directory, "machine.tsv"), encoding="utf-8") as lines:
        for line in lines:
            key, value = line.rstrip("\n").split("\t", 1)
            machine[key] = value
    return groups, rows, rss, same, floors, medians, pairs, machine


def measure(groups, rows, rss, same, floors, medians, pairs):
    """Adds to each row its median, its ratios and its peak RSS. A program's
    ratio to the bare copy is the median of its pairs with it; that of cat and
    of the copy itself, which have no pairs, the ratio of the medians."""
    for row in rows:
        group, command = row["group"], row["id"]
        row["median"] = medians[group, command]
        row["cat_ratio"] = row["median"] / medians[group, "cat"]
        row["copy_ratio"] = pairs.get((group, command), row["median"] / medians[group, "copy"])
        row["floor_bytes"] = floors.get((group, command))
        row["ratio"] = None
        row["same"] = None
        reference = row["reference"]
        if "/" in reference:
            # The same command on another text, scaled to this text's size.
            other, other_command = reference.split("/")
            scale = groups[group]["bytes"] / groups[other]["bytes"]
            row["ratio"] = row["median"] / (medians[other, other_command] * scale)
        elif reference and (group, reference) in medians:
            row["ratio"] = row["median"] / medians[group, reference]
            row["same"] = same.get((group, frozenset((command, reference))))
            if reference.endswith("~peer"):
                row["peer_copy_ratio"] = medians[group, reference] / medians[group, "copy"]
        row["rss"] = rss[group, command]
        row["rss_change"] = None
        base = groups[group]["rss_reference"]
        if base and (base, command) in rss:
            row["rss_change"] = row["rss"] / rss[base, command] - 1


def seconds(value):
    return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.2f} s"


def cells(groups, row):
    workload = groups[row["group"]]["label"]
    if row["floor_bytes"] is not None:
        workload += f", floor {row['floor_bytes'] / groups[row['group']]['bytes']:.2f}× as large"
    peer = row["reference_label"]
    if row["same"] is not None:
        peer += " =" if row["same"] else " (output differs)"
    rss = f"{row['rss'] / 1024:.2f} MiB"
    if row["rss_change"] is not None:
        rss += f" ({row['rss_change'] * 100:+.1f}%)"
    return [row["label"], workload, seconds(row["median"]),
            f"{row['copy_ratio']:.2f}", f"{row['cat_ratio']:.2f}",
            "" if row["ratio"] is None else f"{row['ratio']:.2f}", peer, rss]


HEADER = ["program", "workload", "median", "× copy", "× cat", "× peer", "peer", "peak RSS"]
RIGHT = [False, False, True, True, True, True, False, True]

LEGEND = ("× copy is the median, over interleaved pairs of runs, of the row's time divided by "
          "that of the bare copy (read 256 KiB into memory, write it out) run just before it, "
          "the floor of a one-thread filter; where a program writes more than it reads, its "
          "floor is the copy of a file as large as its output, so many times the text's size "
          "as its workload says (floor N× as large); for cat and the copy itself it is the "
          "ratio of "
          "the medians. × cat and × peer are the row's median time divided by that of "
          "`cat IN > OUT` and of the peer on the same text in the same run (below 1: faster). "
          "On the rows of the largest prose the reference is the time on a smaller one scaled "
          "to the size (1.00: linear). `=`: the peer wrote the same bytes as the program. A "
          "percentage after a peak RSS compares it with the same command's on the first "
          "prose.")


def text_table(table):
    widths = [max(len(line[i]) for line in [HEADER] + table) for i in range(len(HEADER))]
    lines = []
    for line in [HEADER] + table:
        lines.append("  ".join(cell.rjust(width) if right else cell.ljust(width)
                               for cell, width, right in zip(line, widths, RIGHT)).rstrip())
    return "\n".join(lines)


def markdown_table(table):
    lines = ["| " + " | ".join(HEADER) + " |",
             "|" + "|".join("---:" if right else "---" for right in RIGHT) + "|"]
    for line in table:
        lines.append("| " + " | ".join(cell.replace("|", "\\|") for cell in line) + " |")
    return "\n".join(lines)


def find(rows, group, command):
    for row in rows:
        if row["group"] == group and row["id"] == command:
            return row
    return None


TARGETS_INTRO = ("The bounds the programs are held to on speed and memory, each with the "
                 "figure of this run and whether it is met.")


def targets(groups, rows):
    """The figures the programs are held to, each with what was measured."""
    checks = []

    def check(what, value, shown, met):
        checks.append(f"- {what}: {shown(value)}, {'met' if met(value) else 'MISSED'}")

    times = lambda value: f"{value:.2f}×"
    mib = lambda value: f"{value / 1024:.2f} MiB"
    # The floor: every program within 1.3 times the bare copy and 4 MiB, on
    # every text and setting. The swapsy worst case has a bound of its own
    # below, and the many small files in place cost a file each, not a stream.
    for row in rows:
        if (row["group"] not in ("swapsy-worst", "txtidy-in-place")
                and row["id"] not in ("cat", "copy") and not row["id"].endswith("~peer")
                and row["copy_ratio"] is not None):
            text = groups[row["group"]]["label"]
            check(f"{row['label']} on {text} at most 1.3× the bare copy", row["copy_ratio"], times,
                  lambda value: value <= 1.3)
            check(f"{row['label']} on {text} peak RSS at most 4 MiB", row["rss"], mib,
                  lambda value: value <= 4096)
    for command, bound in [("brkmul", 1.5), ("colfill", 1.5), ("margap", 1.5), ("gaplin", 2),
                           ("cuegap", 2), ("swapsy", 2), ("swapsy-i", 2)]:
        row = find(rows, "prose-lf", command)
        if row:
            check(f"{row['label']} at most {bound}× cat", row["cat_ratio"], times,
                  lambda value, bound=bound: value <= bound)
    # Short lines cost the separators a judgement every few bytes; gaplin
    # counts the characters of UTF-8 text.
    for group, command, bound in [("short-lines", "gaplin", 1.5), ("short-lines", "cuegap", 1.5),
                                  ("short-lines", "margap", 1.5), ("utf8", "gaplin", 2)]:
        row = find(rows, group, command)
        if row:
            check(f"{row['label']} on {groups[group]['label']} at most {bound}× cat",
                  row["cat_ratio"], times, lambda value, bound=bound: value <= bound)
    for row in rows:
        if row["group"] == "prose-lf" and row["reference"].endswith("~peer") and row["ratio"]:
            check(f"{row['label']} at least 3× faster than {row['reference_label']}",
                  1 / row["ratio"], lambda value: f"{value:.1f}× faster",
                  lambda value: value >= 3)
    # On tab-separated values colfill -T1 does what tr does, and -T8 what
    # expand does.
    row = find(rows, "tsv", "colfill-t1")
    if row and row["ratio"]:
        check(f"{row['label']} on {groups['tsv']['label']} at least as fast as "
              f"{row['reference_label']}", row["ratio"], times, lambda value: value <= 1)
    row = find(rows, "tsv", "colfill-t8")
    if row and row["ratio"]:
        check(f"{row['label']} on {groups['tsv']['label']} at least 5× faster than "
              f"{row['reference_label']}", 1 / row["ratio"], lambda value: f"{value:.1f}× faster",
              lambda value: value >= 5)
    change = lambda value: f"{value * 100:+.1f}%"
    for row in rows:
        if row["id"] in ("cat", "copy"):
            continue
        text = groups[row["group"]]["label"]
        if row["group"] in ("prose-lf", "short-lines", "utf8"):
            pass  # held to 4 MiB above
        elif row["rss_change"] is not None:
            base = groups[groups[row["group"]]["rss_reference"]]["label"]
            # Memory must not grow with the text; a smaller peak is the
            # page accounting's noise, not a fault.
            check(f"{row['label']} peak RSS on {text} at most 5% above that on {base}",
                  row["rss_change"], change, lambda value: value <= 0.05)
        if "/" in row["reference"]:
            check(f"{row['label']} time on {text} within 15% of {row['reference_label']}",
                  row["ratio"] - 1, change, lambda value: abs(value) <= 0.15)
    row = find(rows, "swapsy-worst", "swapsy-worst")
    if row:
        check("swapsy worst case at most 10× cat", row["cat_ratio"], times,
              lambda value: value <= 10)
    row = find(rows, "prose-lf", "colfill-count")
    if row:
        check("colfill with its count line at most 3× its -Q time", row["ratio"], times,
              lambda value: value <= 3)
    return checks


AXIS_END = 6


def bar_chart(groups, rows, machine):
    """Horizontal bars: each program's time, and its peer's, as multiples of the bare copy's."""
    bars = []  # label, [(value, peer name or None)]
    for row in rows:
        if row["id"] == "copy" or not groups[row["group"]]["chart"]:
            continue
        values = [(row["copy_ratio"], None)]
        if "peer_copy_ratio" in row:
            values.append((row["peer_copy_ratio"], row["reference_label"]))
        bars.append((f"{row['label']}, {groups[row['group']]['label']}", values))

    # The axis ends at 6× the copy, so that the programs' bars stay readable; a
    # longer bar, a peer's, runs to the end with its figure after it.
    largest = min(max([value for _, values in bars for value, _ in values] + [2]), AXIS_END)
    step = next(step for step in (0.5, 1, 2, 5, 10, 20, 50, 100) if largest / step <= 10)
    top = step * -(-largest // step)
    # About 6.6 pixels a character of 12-pixel sans-serif.
    left = 20 + int(6.6 * max([len(label) for label, _ in bars] + [20]))
    width, bar, gap, pad = 520, 13, 2, 10
    y = 70
    scale = width / top
    parts = []
    for label, values in bars:
        height = len(values) * (bar + gap) - gap
        parts.append(f'<text x="{left - 8}" y="{y + height / 2 + 4:.1f}" text-anchor="end">'
                     f"{escape(label)}</text>")
        for value, peer in values:
            colour = "#2f6db5" if peer is None else "#a9a9a9"
            length = min(value, top) * scale
            parts.append(f'<rect x="{left}" y="{y}" width="{length:.1f}" height="{bar}" '
                         f'fill="{colour}"/>')
            if value > top:  # a break mark: the bar goes on
                parts.append(f'<path d="M{left + length - 9:.1f},{y + bar} l4,{-bar} '
                             f'M{left + length - 4:.1f},{y + bar} l4,{-bar}" stroke="white" '
                             f'stroke-width="2"/>')
            named = "" if peer is None else f" {escape(peer)}"
            parts.append(f'<text x="{left + length + 4:.1f}" y="{y + bar - 2}" '
                         f'font-size="11">{value:.2f}×{named}</text>')
            y += bar + gap
        y += pad
    bottom = y
    grid = []
    tick = 0.0
    while tick <= top + 1e-9:
        x = left + tick * scale
        grid.append(f'<line x1="{x:.1f}" y1="60" x2="{x:.1f}" y2="{bottom}" stroke="#e3e3e3"/>')
        grid.append(f'<text x="{x:.1f}" y="{bottom + 16}" text-anchor="middle" '
                    f'font-size="11">{tick:g}×</text>')
        tick += step
    cat_x = left + scale
    grid.append(f'<line x1="{cat_x:.1f}" y1="56" x2="{cat_x:.1f}" y2="{bottom}" '
                f'stroke="#c0392b" stroke-dasharray="4 3"/>')
    grid.append(f'<text x="{cat_x + 4:.1f}" y="56" font-size="11" fill="#c0392b">bare copy</text>')
    # Room after the longest bar for its figure and its peer's name.
    total_width = left + width + 70 + int(6 * max(
        [len(peer) for _, values in bars for _, peer in values if peer] + [0]))
    total_height = bottom + 70
    machine_lines = [f"{machine['cpu']}, {machine['cores']} cores, {machine['kernel']}",
                     f"{machine['compiler']}; medians of pairs with the bare copy, "
                     f"{machine['date']}"]
    legend = (f'<rect x="{left}" y="32" width="12" height="12" fill="#2f6db5"/>'
              f'<text x="{left + 18}" y="42">txtidy program</text>'
              f'<rect x="{left + 140}" y="32" width="12" height="12" fill="#a9a9a9"/>'
              f'<text x="{left + 158}" y="42">the peer a user would pick, named after its bar</text>')
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{total_width}" height="{total_height}" '
        f'viewBox="0 0 {total_width} {total_height}" font-family="sans-serif" font-size="12">',
        f'<rect width="{total_width}" height="{total_height}" fill="white"/>',
        '<text x="10" y="20" font-size="15" font-weight="bold">Time as a multiple of '
        "the bare copy's on the same text (shorter is faster)</text>",
        legend, *grid, *parts,
        *(f'<text x="10" y="{total_height - 26 + 14 * i}" font-size="11" fill="#555">'
          f"{escape(line)}</text>" for i, line in enumerate(machine_lines)),
        "</svg>", ""])


def markdown(groups, rows, table, checks, machine):
    lines = ["# Benchmark", "",
             "Written by `bash bench/run`: each program in quiet mode with its output to a "
             "file, in nine interleaved pairs with the bare copy (`bench/bare_copy.cpp`), and "
             "beside `cat IN > OUT` and the tool a user would pick for the same job: for cat, "
             "the copy and the programs the median of 12 hyperfine runs taken in three "
             "rounds, each after a warm-up run (3 runs for a peer). Peak RSS is from "
             "`/usr/bin/time -v`. The texts are generated from a seed by "
             "`bench/make_corpus.cpp`; how the loops are laid out is in "
             "[hot-loops.md](hot-loops.md).", ""]
    if machine["smoke"] == "1":
        lines += ["A smoke run (`bash bench/run --smoke`): tiny texts, one run each, no warm-up; "
                  "its figures mean nothing.", ""]
    lines += ["![Time as a multiple of the bare copy's](benchmark.svg)", "",
              markdown_table(table), "", LEGEND, ""]
    if checks:
        lines += ["## Targets", "", TARGETS_INTRO, ""] + checks + [""]
    lines += ["## Machine", "",
              "| | |", "|---|---|",
              f"| CPU | {machine['cpu']} |",
              f"| cores | {machine['cores']} |",
              f"| memory | {machine['memory']} |",
              f"| kernel | {machine['kernel']} |",
              f"| compiler | {machine['compiler']} |",
              f"| tools | {machine['tools']} |",
              f"| seed | {machine['seed']} |",
              f"| date | {machine['date']} |", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: report.py RESULTS-DIR MARKDOWN-FILE SVG-FILE")
    directory, markdown_file, svg_file = sys.argv[1:]
    groups, rows, rss, same, floors, medians, pairs, machine = read_results(directory)
    measure(groups, rows, rss, same, floors, medians, pairs)
    table = [cells(groups, row) for row in rows]
    checks = [] if machine["smoke"] == "1" else targets(groups, rows)
    print()
    print(text_table(table))
    print()
    print(LEGEND.replace("`", ""))
    if checks:
        print()
        print("\n".join(checks))
    print()
    print(f"{machine['cpu']}, {machine['cores']} cores, {machine['memory']}, "
          f"{machine['kernel']}, {machine['compiler']}")
    text = markdown(groups, rows, table, checks, machine)
    with open(markdown_file, "w", encoding="utf-8") as out:
        out.write(text)
    with open(svg_file, "w", encoding="utf-8") as out:
        out.write(bar_chart(groups, rows, machine))


if __name__ == "__main__":
    main()
