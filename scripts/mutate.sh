#!/usr/bin/env bash
# Mutation testing, for developers (not part of CI): readies 32-bit programs and the Wine
# prefix, then scripts/mutate.py seeds faults into a copy of the tree and runs the tests
# there. The options are mutate.py's (--help lists them).
#
#   bash scripts/mutate.sh [--files 'src/core/*.cpp'] [--limit N] [--from N] [--batch N] [--only FILE] [--list]
set -euo pipefail
cd "$(dirname "$0")/.."
case " $* " in *" --list "* | *" --help "* | *" -h "*) exec python3 scripts/mutate.py "$@" ;; esac
source scripts/session.sh
python3 scripts/mutate.py "$@"
