#!/usr/bin/env bash
# transorvano.exe started by a stand-in Horalia (fake_horalia.exe) under Wine
# on an X server of its own (run under xvfb-run), driven with xdotool as a
# user drives it. Each case gets a program folder of its own, with its own
# Horalia.ini, and a fresh C:\HTEMP in a private Wine prefix.
#   hosted_wine_test.sh <transorvano.exe> <fake_horalia.exe> <test data folder> <work folder>
# Every wait is on a condition, with a deadline.
set -euo pipefail
converter=$1 fake_horalia=$2 data=$3 work=$4
patience=120  # seconds: a busy two-core machine is slow, never this slow

mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX=$work/wine-prefix
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/.ready" ]; then
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi
# One wineserver for all the cases, gone when the test is.
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

htemp=$WINEPREFIX/drive_c/HTEMP
horalia_ini=$'; Configuraci\xf3n de Horalia\r\n[General]\r\nRuta=C:\\HZ40\r\n\r\n[Transformadores]\r\nTransformado=7\r\nUltimo=exportar\r\n\r\n[Ventanas]\r\nAncho=800\r\n'
failures=0
case_dir=

fail() {
  echo "FALLO [$case_name]: $*" >&2
  echo "  ventanas: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
  echo "  informe: $(tr '\r\n' '  ' < "$case_dir/informe.txt" 2>/dev/null)" >&2
  failures=$((failures + 1))
  return 1
}

# wait_until <what> <command...>: polls the command until it succeeds.
wait_until() {
  local what=$1 end=$((SECONDS + patience))
  shift
  until "$@"; do
    ((SECONDS < end)) || { fail "no llega: $what"; return 1; }
    sleep 0.1
  done
}

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
window_shows() { [ -n "$(window "$1")" ]; }
# A message box of ours other than the window $1 (the one just answered).
another_message_than() { local w; w=$(window '^TransOrvanoSeneca$'); [ -n "$w" ] && [ "$w" != "$1" ]; }
reported() { grep -q "^$1=" "$case_dir/informe.txt" 2>/dev/null; }
report() { sed -n "s/^$1=//p" "$case_dir/informe.txt" | tr -d '\r'; }
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Keys to the window named by the pattern, once it shows.
keys_to() {
  local pattern=$1
  shift
  wait_until "la ventana «$pattern»" window_shows "$pattern" || return 1
  xdotool windowfocus --sync "$(window "$pattern")"
  local item
  for item in "$@"; do
    if [[ $item == \<*\> ]]; then
      item=${item#<}
      xdotool key "${item%>}"
    else
      xdotool type --delay 30 "$item"
    fi
  done
}

start_case() {
  case_name=$1
  local word=$2
  case_dir=$work/$case_name
  rm -rf "$case_dir"
  mkdir -p "$case_dir/programa"
  cp "$converter" "$case_dir/programa/transorvano.exe"
  printf '%s' "$horalia_ini" > "$case_dir/programa/Horalia.ini"
  cp "$data/hardening/base.xml" "$case_dir/base.xml"
  wine "$fake_horalia" "$(windows_path "$case_dir/programa/transorvano.exe")" "$word" \
    "$(windows_path "$case_dir")" "$(windows_path "$case_dir/informe.txt")" </dev/null >/dev/null 2>&1 &
  wait_until "la ventana de Horalia" reported ventana
}

fresh_htemp() {
  rm -rf "$htemp"
  mkdir -p "$htemp/seneca"
  cp "$data/hardening/small_school.xml" "$htemp/seneca/small_school.xml"
}

# The host's wait has returned and the code is the one expected.
expect_code() {
  wait_until "el final del programa" reported transformado || return 1
  [ "$(report salida)" = 0 ] || fail "código de salida $(report salida)"
  [ "$(report transformado)" = "$1" ] || fail "Transformado=$(report transformado), se esperaba $1"
}

# Every byte of Horalia.ini as prepared, but the code.
expect_ini_with() {
  printf '%s' "${horalia_ini/Transformado=7/Transformado=$1}" > "$case_dir/esperado.ini"
  cmp "$case_dir/esperado.ini" "$case_dir/programa/Horalia.ini" >&2 || fail "Horalia.ini no es el preparado con Transformado=$1"
}

fill_both_courses() {
  keys_to '^Asignación de Niveles y Cursos$' '<Right>' '<Right>' ESO '<Return>' 1 '<Return>' \
    '<Right>' '<Right>' ESO '<Return>' 2 '<Return>' '<Tab>' '<Return>'
}

choose_school() { keys_to '^Archivo XML$' 'C:\HTEMP\seneca\small_school.xml' '<Return>'; }

run_case() { "$@" || true; }

# Upper-left corner of a window on the screen: "x y".
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'; }
size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
centred_over_horalia_moved_from() {
  local host ours hx hy hw hh ox oy
  [ "$(corner "$(window '^Exportar e importar datos entre Horalia y Séneca$')")" != "$1" ] || return 1
  host=$(window '^Horalia de prueba$') ours=$(window '^Exportar e importar datos entre Horalia y Séneca$')
  read -r hx hy < <(corner "$host")
  read -r hw hh < <(size "$host")
  read -r ox oy < <(corner "$ours")
  ((ox == hx + (hw - 632) / 2 && oy == hy + (hh - 266) / 2))
}

case_unknown_word_shows_inside_and_writes_zero() {
  fresh_htemp
  start_case palabra_desconocida export
  wait_until "la ventana dentro de la de Horalia" reported hijo || return 1
  [ "$(report hijo)" = 1 ] || fail "la ventana no está dentro de la de Horalia"
  # It stays centred over Horalia's window when that moves.
  local before
  before=$(corner "$(window '^Exportar e importar datos entre Horalia y Séneca$')")
  xdotool windowmove "$(window '^Horalia de prueba$')" 300 200
  wait_until "la ventana centrada sobre la de Horalia, en su nuevo sitio" centred_over_horalia_moved_from "$before"
  keys_to '^Exportar e importar datos entre Horalia y Séneca$' '<alt+s>'
  expect_code 0 && expect_ini_with 0
}

case_exportar_cancelled_writes_minus_one() {
  fresh_htemp
  start_case exportar_cancelado exportar
  keys_to '^Archivo XML$' '<Escape>'
  keys_to '^TransOrvanoSeneca$' '<Return>'  # "No existe archivo"
  expect_code -1 && expect_ini_with -1
}

case_importar_cancelled_writes_zero_and_keeps_the_rest() {
  fresh_htemp
  start_case importar_cancelado importar
  keys_to '^Archivo XML$' '<Escape>'
  keys_to '^TransOrvanoSeneca$' '<Return>'
  expect_code 0 && expect_ini_with 0
}

case_full_exportar_writes_one_and_the_tables() {
  fresh_htemp
  start_case exportar_completo exportar
  choose_school
  fill_both_courses
  keys_to '^TransOrvanoSeneca$' '<Return>'  # "Proceso finalizado"
  expect_code 1 && expect_ini_with 1
  local table
  for table in CURSOACAD CURSOST ASIGNOMT PROFT AULAT GRUPOST ASIGT DIASHORAST; do
    [ -s "$htemp/$table.DBF" ] || fail "falta la tabla $table"
  done
}

# A table as written, but for the date of its last change (bytes 2 to 4).
same_table() { cmp <(tail -c +5 "$1") <(tail -c +5 "$2") >&2; }

# Next year's exportar on the tables the full one left: Alt+R takes back the
# levels typed then, Tab and Enter accept, and the courses and units come out
# as they did.
case_second_exportar_recovers_the_levels() {
  local table
  for table in CURSOST GRUPOST; do cp "$htemp/$table.DBF" "$work/$table.anterior"; done
  start_case niveles_anteriores exportar
  choose_school
  keys_to '^Asignación de Niveles y Cursos$' '<alt+r>' '<Tab>' '<Return>'
  keys_to '^TransOrvanoSeneca$' '<Return>'  # "Proceso finalizado"
  expect_code 1 || return 1
  for table in CURSOST GRUPOST; do
    same_table "$work/$table.anterior" "$htemp/$table.DBF" || fail "$table no es la de la transformación anterior"
  done
}

case_forced_exit_ends_with_one() {
  fresh_htemp
  start_case salida_forzada exportar
  choose_school
  keys_to '^Asignación de Niveles y Cursos$' '<Tab>' '<Return>'  # Aceptar with no level typed
  keys_to '^TransOrvanoSeneca$' '<Return>'                       # "¡Atención! Falta algún Dato"
  wait_until "la segunda asignación" window_shows '^Asignación de Niveles y Cursos$' || return 1
  keys_to '^Asignación de Niveles y Cursos$' '<shift+Tab>' '<space>'  # Forzar Salida
  # Written at the forced exit, then again at the end of the run, with 1.
  expect_code 1 && expect_ini_with 1
}

case_importar_after_it_writes_the_result() {
  cp "$data/hardening/SOLUC.DBF" "$htemp/SOLUC.DBF"
  rm -f "$htemp/seneca/ResultadoOrvanosmall_school.xml"
  rm -f "$htemp/seneca/ResultadoOrvanosmall_school.problemas.csv"
  start_case importar importar
  choose_school
  wait_until "«Proceso finalizado»" window_shows '^TransOrvanoSeneca$' || return 1
  local finalizado
  finalizado=$(window '^TransOrvanoSeneca$')
  keys_to '^TransOrvanoSeneca$' '<Return>'  # "Proceso finalizado"
  # This SOLUC has a room and a teacher the tables lack: a second message
  # says where their list is, before the window closes.
  wait_until "el aviso de la lista de problemas" another_message_than "$finalizado" || return 1
  keys_to '^TransOrvanoSeneca$' '<Return>'
  expect_code 1 && expect_ini_with 1
  local result=$htemp/seneca/ResultadoOrvanosmall_school.xml
  [ -s "$result" ] || { fail "no está $result"; return 1; }
  xmllint --noout "$result" || fail "$result no está bien formado"
  local list=$htemp/seneca/ResultadoOrvanosmall_school.problemas.csv
  grep -q ';profesor;XXX' "$list" || fail "la lista $list no nombra al profesor XXX"
}

run_case case_unknown_word_shows_inside_and_writes_zero
run_case case_exportar_cancelled_writes_minus_one
run_case case_importar_cancelled_writes_zero_and_keeps_the_rest
run_case case_full_exportar_writes_one_and_the_tables
run_case case_second_exportar_recovers_the_levels
run_case case_forced_exit_ends_with_one
run_case case_importar_after_it_writes_the_result

if ((failures > 0)); then
  echo "$failures fallos" >&2
  exit 1
fi
echo "todos los casos pasan"
