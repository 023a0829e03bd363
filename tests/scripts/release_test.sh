#!/usr/bin/env bash
# Unpacks the release zip into an empty folder, as a player unpacks it into the game folder,
# and checks that what the game and the player need is at the top, and that the sums match.
#   release_test.sh BUILD_DIR
set -euo pipefail
zips=("$1"/voxa-*.zip)
[ -f "${zips[0]}" ] || { echo "release: no voxa-<version>.zip in $1" >&2; exit 1; }
game=$(mktemp -d "${TMPDIR:-/tmp}/voxa-release.XXXXXX")
trap 'rm -rf "$game"' EXIT
cd "$game"
cmake -E tar xf "${zips[0]}"
status=0
fail() { echo "release: $*" >&2; status=1; }
for file in voxa.asi voxa-readme.txt SHA256SUMS VOXA/README.txt voxa-translators/voxa-check.exe \
  voxa-translators/translators-guide.txt voxa-translators/templates/README.txt \
  voxa-translators/templates/Polski/lang.ini; do
  [ -s "$file" ] || fail "$file is not in the zip"
done
[ -d VOXA ] || fail "no VOXA folder at the top"
# Nothing but what goes beside the game's executable: no folder wrapping it all.
top=$(ls | LC_ALL=C sort | tr '\n' ' ')
[ "$top" = "SHA256SUMS VOXA voxa-readme.txt voxa-translators voxa.asi " ] || fail "the top level holds: $top"
# The folder for languages holds no language: a player's game starts with none.
[ -z "$(find VOXA -mindepth 1 -type d)" ] || fail "VOXA holds folders"
# Every file but the sums themselves has a line, and every line matches.
listed=$(wc -l <SHA256SUMS)
present=$(find . -type f ! -name SHA256SUMS | wc -l)
[ "$listed" = "$present" ] || fail "SHA256SUMS lists $listed files of $present"
sha256sum --quiet -c SHA256SUMS || fail "a sum does not match"
# Players read these in Notepad: plain text with Windows line ends, the version filled in.
texts=$(find . -type f \( -name '*.txt' -o -name '*.ini' \) | LC_ALL=C sort)
[ "$(echo "$texts" | wc -l)" -ge 5 ] || fail "the zip holds too few text files: $texts"
for text in $texts; do
  [ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] || fail "$text has lines without CR LF"
  grep -q '@VERSION@' "$text" && fail "$text holds @VERSION@"
done
# The guide is plain text that Notepad reads as UTF-8: its mark, no Markdown, no line wider
# than 78 letters, and its names beyond ASCII intact.
guide=voxa-translators/translators-guide.txt
[ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$guide does not begin with the UTF-8 mark"
grep -qE '^```|^\||`|\*\*|^#' "$guide" && fail "$guide holds Markdown: $(grep -nE '^```|^\||`|\*\*|^#' "$guide" | head -1)"
wide=$(LC_ALL=C awk '{ sub(/\r$/, ""); gsub(/[\200-\277]/, ""); if (length($0) > 78) print FNR }' "$guide" | head -1)
[ -z "$wide" ] || fail "$guide line $wide is wider than 78 letters"
grep -q $'Espa\xc3\xb1ol' "$guide" || fail "$guide lost its UTF-8 letters"
grep -qi 'choose one of the five built-in languages' voxa-readme.txt || fail "the readme's uninstall misses the built-in language"
grep -qi 'no voxa.log at all' voxa-readme.txt || fail "the readme does not say what a missing voxa.log means"
grep -q 'WINEDLLOVERRIDES=' voxa-readme.txt || fail "the readme does not tell Wine players about the loader's override"
# The uninstall list names every file of the zip's top level.
for top in voxa.asi VOXA voxa-readme.txt SHA256SUMS voxa-translators; do
  sed -n '/^UNINSTALLING/,/^[A-Z][A-Z ]*$/p' voxa-readme.txt | grep -q "$top" || fail "the readme's uninstall list misses $top"
done
[ "$status" = 0 ] && echo "release: ${zips[0]##*/} unpacks into a game folder whole; its sums match"
exit $status
