"""Spotlark's icon in GNOME Shell's top bar as it is drawn: the single-colour icon in the bar's
own colour, as the Shell's status icons are."""

from gnome_shell import wait_until


def close_to(pixel, colour, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour[:3]))


def icon_drawn(shell, remote):
    """The top-bar icon's pixels once it is drawn, with the pointer away from it."""
    remote.move_to(640, 400)
    left, top, width, height = map(round, shell.settled_indicator())

    def drawn():
        pixels = [pixel for row in shell.capture(left, top, width, height, with_cursor=False)
                  for pixel in row]
        return pixels if sum(not close_to(pixel, pixels[0], 30) for pixel in pixels) >= 10 \
            else None
    return wait_until(drawn, what="the top-bar icon drawn")


def share_of(colour, pixel, background):
    """How much of `colour` laid over `background` the pixel is (0 to 1), or None where it is
    no mix of the two."""
    differences = [a - b for a, b in zip(colour[:3], background[:3])]
    channel = max(range(3), key=lambda index: abs(differences[index]))
    share = (pixel[channel] - background[channel]) / differences[channel]
    mixed = [b + share * difference for b, difference in zip(background, differences)]
    return share if -0.05 <= share <= 1.05 and close_to(pixel, mixed, 12) else None


def check_icon_in_bar_colour(shell, remote):
    """The icon is the single-colour one, drawn in the bar's own colour (the clock's), as the
    Shell's status icons are: each pixel the bar's colour over its background, many of them
    the colour itself."""
    pixels = icon_drawn(shell, remote)
    colour, background = shell.state()["topBarColor"], pixels[0]
    assert not close_to(colour, background, 60), (colour, background)
    shares = [share_of(colour, pixel, background) for pixel in pixels]
    strays = [pixel for pixel, share in zip(pixels, shares) if share is None]
    assert not strays, \
        f"the icon has colours of its own, not the bar's {colour} over {background}: {strays[:6]}"
    assert sum(share > 0.9 for share in shares) >= 12, \
        f"the icon is not in the bar's colour {colour}: {sorted(set(pixels))[-6:]}"
