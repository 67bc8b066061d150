#!/usr/bin/env bash
# SENECA.chm read back by a reader of compiled help that is not the compiler
# (extract_chmLib, from Debian's libchm-bin): the table of contents and every
# page of the help project are inside, byte for byte as written.
#   chm_contents_test.sh <SENECA.chm> <help pages folder> <work folder>
set -euo pipefail
chm=$1 pages=$2 work=$3

rm -rf "$work"
mkdir -p "$work"
extract_chmLib "$chm" "$work" >/dev/null

# The pages listed under [FILES] of the help project, and its contents file.
listed=$(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^\r\?$/d;p}' "$pages/SENECA.hhp" | tr -d '\r')
failures=0
count=0
for page in SENECA.hhc $listed; do
  count=$((count + 1))
  if ! cmp -s "$pages/$page" "$work/$page"; then
    echo "FALLO: $page no está en SENECA.chm tal como se escribió" >&2
    failures=$((failures + 1))
  fi
done
((count >= 9)) || { echo "FALLO: el proyecto de ayuda lista solo $count archivos" >&2; exit 1; }
((failures == 0)) || exit 1
echo "SENECA.chm tiene el índice y los $((count - 1)) archivos del proyecto de ayuda"
