#!/usr/bin/env bash
# A Debian 13 ("trixie") root for building and testing against KWin 6 and GNOME Shell 48, which
# Debian 12 does not have.
#
#   debian13-root.sh make                 makes the root, or reuses it when complete
#   debian13-root.sh run [--bind DIR]... [--] COMMAND [ARG]...
#                                         makes or reuses it, then runs COMMAND inside it
#
# The root lives outside the source tree, in $SPOTLARK_DEBIAN13_ROOT (by default
# /var/cache/spotlark/debian13), and is made with debootstrap from the Debian mirror in the
# machine's apt sources ($SPOTLARK_DEBIAN_MIRROR overrides it). A stamp file listing its packages
# says it is complete; packages added to the list later are installed into an existing root.
#
# COMMAND runs as root in a private mount and PID namespace: the source tree (and each --bind
# DIR) appears at the same path as outside, /tmp and /dev/shm are fresh, and every mount and
# every process started in there is gone when it returns. It starts in the current folder when
# that is bound in, else in /. The root's own state is not private:
# what COMMAND writes outside /tmp stays in the root.
#
# Exits with 77 (and says why) when this machine cannot make or enter the root: not root, no
# debootstrap or unshare, no mirror.
set -euo pipefail

root_dir=${SPOTLARK_DEBIAN13_ROOT:-/var/cache/spotlark/debian13}
source_tree=$(cd "$(dirname "$0")/.." && pwd)
cannot=77

packages=(
    # KWin 6, its effect API and what its tests use
    kwin-wayland kwin-dev extra-cmake-modules libepoxy-dev breeze-cursor-theme
    plasma-wayland-protocols libwayland-dev libwayland-bin qdbus-qt6 libkf6globalaccel-dev
    libxkbcommon-dev
    # GNOME Shell 48, a mocked logind and the screencast stack its absolute motion needs
    gnome-shell python3-dbusmock pipewire wireplumber
    # the buses and the tests' own tools
    dbus python3-dbus python3-xlib
    # Spotlark itself, built against this root's Qt, and its Wayland client plugin
    cmake ninja-build g++ make pkg-config ccache
    qt6-base-dev qt6-svg-dev libssl-dev qt6-tools-dev qt6-l10n-tools qt6-wayland
    libxcb1-dev libxcb-xfixes0-dev libxcb-shape0-dev libxcb-keysyms1-dev libxcb-xinput-dev
    libxcb-xkb-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxkbcommon-x11-dev
    libgtest-dev libgmock-dev qt6-qpa-plugins libqt6svg6 fonts-dejavu-core
)

die() { echo "debian13-root: $*" >&2; exit 1; }
cannot() { echo "debian13-root: cannot make or enter the Debian 13 root: $*" >&2; exit $cannot; }

usage() {
    sed -n '5,8p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

check_machine() {
    [ "$(id -u)" -eq 0 ] || cannot "this needs root (debootstrap, chroot and private mounts)"
    command -v unshare >/dev/null || cannot "unshare is missing (package util-linux)"
    command -v flock >/dev/null || cannot "flock is missing (package util-linux)"
}

# The first Debian archive (not the security one) named in the machine's apt sources.
mirror() {
    if [ -n "${SPOTLARK_DEBIAN_MIRROR:-}" ]; then
        echo "$SPOTLARK_DEBIAN_MIRROR"
        return
    fi
    local uri
    uri=$( { cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
                 awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }'
             cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                 awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; break } }'
           } | grep -E '/debian/?$' | head -n 1)
    [ -n "$uri" ] || cannot "no Debian mirror in /etc/apt/sources*; set SPOTLARK_DEBIAN_MIRROR"
    echo "$uri"
}

# Runs "$@" chrooted into the root inside a private mount and PID namespace.
enter() {
    local binds=("$source_tree" "${extra_binds[@]}") workdir=/ bind
    # The command starts in the current folder when that folder is bound in.
    for bind in "${binds[@]}"; do
        case "$PWD/" in "$bind"/*) workdir=$PWD ;; esac
    done
    local setup='set -e; r=$1; shift; n=$1; shift
        mount -t proc proc "$r/proc"
        mount --rbind /sys "$r/sys"
        mount --rbind /dev "$r/dev"
        mount -t tmpfs -o mode=1777 shm "$r/dev/shm"
        mount -t tmpfs -o mode=1777 tmp "$r/tmp"
        cp /etc/resolv.conf "$r/etc/resolv.conf" 2>/dev/null || true
        while [ "$n" -gt 0 ]; do
            mkdir -p "$r$1"; mount --rbind "$1" "$r$1"; shift; n=$((n - 1))
        done
        exec chroot "$r" "$@"'
    unshare --mount --pid --fork --kill-child --propagation private \
        sh -c "$setup" sh "$root_dir" "${#binds[@]}" "${binds[@]}" \
        /usr/bin/env -i -C "$workdir" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" "$@"
}

apt_install() {
    enter sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends "$@" && apt-get clean' sh "$@"
}

make_root() {
    check_machine
    mkdir -p "$(dirname "$root_dir")"
    exec 9>"$root_dir.lock"
    flock 9
    local stamp=$root_dir/.spotlark-complete wanted
    wanted=$(printf '%s\n' "${packages[@]}" | sort -u)
    if [ -f "$stamp" ]; then
        local added
        added=$(comm -13 "$stamp" <(echo "$wanted"))
        [ -z "$added" ] && return 0
        echo "debian13-root: adding $(echo $added) to $root_dir" >&2
        # shellcheck disable=SC2086
        apt_install $added >&2
        echo "$wanted" >"$stamp"
        return 0
    fi
    command -v debootstrap >/dev/null || cannot "debootstrap is missing (scripts/install-deps.sh tests)"
    local from
    from=$(mirror)
    echo "debian13-root: making $root_dir from $from (several minutes, ~500 MB of downloads)" >&2
    rm -rf "$root_dir"
    debootstrap --variant=minbase trixie "$root_dir" "$from" >&2 ||
        die "debootstrap failed (log: $root_dir/debootstrap/debootstrap.log)"
    # Packages must not start services in the root.
    printf '#!/bin/sh\nexit 101\n' >"$root_dir/usr/sbin/policy-rc.d"
    chmod +x "$root_dir/usr/sbin/policy-rc.d"
    apt_install "${packages[@]}" >&2
    echo "$wanted" >"$stamp"
    echo "debian13-root: $root_dir is complete" >&2
}

extra_binds=()
case "${1:-}" in
    make)
        [ $# -eq 1 ] || usage
        make_root
        echo "$root_dir"
        ;;
    run)
        shift
        while [ $# -gt 0 ]; do
            case "$1" in
                --bind)
                    [ $# -ge 2 ] || usage
                    extra_binds+=("$(cd "$2" && pwd)")
                    shift 2
                    ;;
                --) shift; break ;;
                *) break ;;
            esac
        done
        [ $# -gt 0 ] || usage
        make_root
        exec 9>&-
        enter "$@"
        ;;
    *) usage ;;
esac
