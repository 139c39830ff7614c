"""The Wayland benchmarks' report: the median of each condition's figures over the rounds as
a Markdown table, and what some conditions added above a baseline measured with the same
motion in the same round."""

import statistics


def _cell(value, digits, signed=False):
    return "—" if value is None else f"{value:{'+' if signed else ''}.{digits}f}"


def table(figures, columns):
    """`figures`: {(condition, motion): [{column: value}, one a round]}; `columns`: (column,
    digits). Each cell is the median over the rounds."""
    lines = ["| condition | pointer | " + " | ".join(name for name, _ in columns) + " |",
             "|---|---|" + "---:|" * len(columns)]
    for (condition, motion), rounds in figures.items():
        cells = [_cell(statistics.median(values[name] for values in rounds)
                       if name in rounds[0] else None, digits) for name, digits in columns]
        lines.append(f"| {condition} | {motion} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def added_table(figures, baseline, columns):
    """`columns`: (header, condition, column, digits). For each motion of `baseline`, what
    `condition` measured in `column` above `baseline` in the same round: the median over the
    rounds, and the smallest and largest in brackets."""
    motions = [motion for condition, motion in figures if condition == baseline]
    lines = ["| pointer | " + " | ".join(header for header, *_ in columns) + " |",
             "|---|" + "---:|" * len(columns)]
    for motion in motions:
        bases = figures[(baseline, motion)]
        cells = []
        for _, condition, column, digits in columns:
            rounds = figures.get((condition, motion))
            if not rounds:
                cells.append(_cell(None, digits))
                continue
            added = [values[column] - base[column] for values, base in zip(rounds, bases)]
            cells.append(f"{_cell(statistics.median(added), digits, True)} "
                         f"[{_cell(min(added), digits, True)}, {_cell(max(added), digits, True)}]")
        lines.append(f"| {motion} | " + " | ".join(cells) + " |")
    return "\n".join(lines)
