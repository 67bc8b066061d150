#!/usr/bin/env bash
# Pictures of the Win32 program's two windows under Wine, for the README
# (run by scripts/screenshot under xvfb-run):
#   wine_pictures.sh <transorvano.exe> <window_picture.exe> <test data folder> <work folder> <output folder>
# The main window as it starts; the assignment dialog in its repeated
# showing (one course done, the other not), with the forced exit offered.
# Every wait is on a window, with a deadline.
set -euo pipefail
converter=$1 picture=$2 data=$3 work=$4 out=$5
patience=120

mkdir -p "$work" "$out"
work=$(cd "$work" && pwd)
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$work/wine-prefix
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/.ready" ]; then
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

shows() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# wait_until <what> <command...>
wait_until() {
  local what=$1 end=$((SECONDS + patience))
  shift
  until "$@"; do
    ((SECONDS < end)) || { echo "no llega: $what" >&2; exit 1; }
    sleep 0.1
  done
}
focus() {
  wait_until "la ventana «$1»" shows "$1"
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "$1" | tail -1)"
}
take() {
  wine "$picture" "$1" "$work/picture.bmp"
  python3 "$here/../../scripts/bmp-to-png" "$work/picture.bmp" "$out/$2"
  echo "$out/$2"
}
second_showing() { shows '^Asignación de Niveles y Cursos$' && ! shows '^TransOrvanoSeneca$'; }

htemp=$WINEPREFIX/drive_c/HTEMP
rm -rf "$htemp" "$work/programa"
mkdir -p "$htemp/seneca" "$work/programa"
cp "$data/hardening/small_school.xml" "$htemp/seneca/"
cp "$converter" "$work/programa/transorvano.exe"
(cd "$work/programa" && exec wine transorvano.exe </dev/null >/dev/null 2>&1) &

take "Exportar e importar datos entre Horalia y Séneca" ventana-principal-windows.png
focus '^Exportar e importar datos entre Horalia y Séneca$'
xdotool key space  # BExportar holds the focus
focus '^Archivo XML$'
xdotool type --delay 30 'C:\HTEMP\seneca\small_school.xml'
xdotool key Return
focus '^Asignación de Niveles y Cursos$'
xdotool key Right Right
xdotool type --delay 30 ESO
xdotool key Return
xdotool type 1
xdotool key Return Tab Return
focus '^TransOrvanoSeneca$'  # "¡Atención! Falta algún Dato"
xdotool key Return
wait_until "la segunda asignación" second_showing
take "Asignación de Niveles y Cursos" asignacion-cursos-windows.png
