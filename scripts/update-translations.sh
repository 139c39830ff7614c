#!/usr/bin/env bash
# Refreshes the translation catalogues translations/spotlark_<language>.ts from the tr() texts
# of the program's sources (Qt's lupdate), then lists the texts each language still lacks.
# Translate those in the .ts file (with Qt Linguist from Debian's linguist-qt6, or any text
# editor: fill in <translation> and drop type="unfinished") and commit the file.
#
#   scripts/update-translations.sh           refresh the catalogues in place
#   scripts/update-translations.sh --check   change nothing; fail when a catalogue misses texts
#                                            of the sources, keeps vanished ones, has
#                                            untranslated texts, or when a text sits under a
#                                            context the program never looks up
#
# Texts that are shown verbatim are not wrapped in tr() and never reach a catalogue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mode=update
case "${1:-}" in
    "") ;;
    --check) mode=check ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# Qt 6's own lupdate: the one of the Qt installation the build found (the tests pass it in
# SPOTLARK_LUPDATE), else the one qtpaths6 names. Never the first lupdate on the PATH: with Qt 5's
# development tools installed that is qtchooser's wrapper, which runs Qt 5's.
if [ -n "${SPOTLARK_LUPDATE:-}" ]; then
    lupdate=$SPOTLARK_LUPDATE
elif command -v qtpaths6 >/dev/null; then
    lupdate="$(qtpaths6 --query QT_HOST_BINS)/lupdate"
else
    echo "$0: qtpaths6 not found; install qt6-base-dev-tools and qt6-l10n-tools" \
        "(scripts/install-deps.sh build), or name Qt 6's lupdate in SPOTLARK_LUPDATE" >&2
    exit 1
fi
if [ ! -x "$lupdate" ]; then
    echo "$0: $lupdate not found; install qt6-l10n-tools (scripts/install-deps.sh build)" >&2
    exit 1
fi
version=$("$lupdate" -version 2>&1 || true)
if ! [[ "$version" =~ version\ 6\. ]]; then
    echo "$0: $lupdate is not Qt 6's lupdate (it says: $version)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's own sources; tests, benchmarks, fuzzers and the developer tools show nothing to
# users.
find "$root" \( -path "$root/.*" -o -path "$root/build*" -o -path "$root/out" \
        -o -path "$root/tests" -o -path "$root/bench" -o -path "$root/fuzz" -o -path "$root/tools" \) \
        -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) -print |
    LC_ALL=C sort >"$work/sources"

status=0
for catalogue in "$root"/translations/spotlark_*.ts; do
    name=$(basename "$catalogue")
    target=$catalogue
    if [ "$mode" = check ]; then
        target="$work/$name"
        cp "$catalogue" "$target"
    fi
    # No source locations: they would change the catalogue whenever a line moves. The include
    # path lets lupdate see the classes' namespaces, which are part of the texts' contexts.
    "$lupdate" -silent -locations none -no-obsolete -source-language en -I "$root" \
        "@$work/sources" -ts "$target" 2>"$work/warnings"
    cat "$work/warnings" >&2
    # A tr() made outside any class with tr functions (a bare function in a namespace, a class
    # without Q_OBJECT) is filed under a context that the program never looks up: its text
    # stays untranslated however well the catalogue translates it.
    if grep -E "lacks Q_OBJECT macro|Cannot invoke tr\(\) like this|cannot be called without context|Qualifying with unknown namespace/class" \
            "$work/warnings" >"$work/unreachable"; then
        echo "$name: texts under a context no lookup reaches; give their tr() a class" \
            "(Q_OBJECT or Q_DECLARE_TR_FUNCTIONS):"
        cat "$work/unreachable"
        status=1
    fi
    if [ "$mode" = check ] && ! diff -u "$catalogue" "$target" >"$work/$name.diff"; then
        echo "$name is not up to date with the sources; run scripts/update-translations.sh:"
        cat "$work/$name.diff"
        status=1
    fi
    /usr/bin/python3 - "$target" <<'PYTHON' || status=1
import sys
import xml.etree.ElementTree as ElementTree

path = sys.argv[1]
missing = []
for context in ElementTree.parse(path).getroot().iter("context"):
    for message in context.iter("message"):
        translation = message.find("translation")
        # Texts with a number (%n) have one form per plural of the language.
        forms = [form.text for form in translation.iter("numerusform")] or [translation.text]
        if translation.get("type") == "unfinished" or not all((form or "").strip()
                                                                for form in forms):
            missing.append(f'  {context.findtext("name")}: "{message.findtext("source")}"')
name = path.rsplit("/", 1)[-1]
if missing:
    print(f"{name}: {len(missing)} text(s) still to translate:")
    print("\n".join(missing))
    sys.exit(1)
PYTHON
done
if [ "$mode" = update ] && [ "$status" -ne 0 ]; then
    echo "Translate the texts above, then commit translations/."
    exit 0
fi
exit "$status"
