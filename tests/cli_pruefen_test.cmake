# "brumlok-searcher --pruefen DATEI" as a modder's build script runs it: no
# display at all, a working directory with its Variablen folder. Checks the
# exit codes 0 (no notes), 1 (notes) and 2 (the file cannot be loaded or
# holds no object).
#
#   cmake -DPROGRAM=<brumlok-searcher> -DFIXTURES=<tests/fixtures> -DWORK=<folder> -P cli_pruefen_test.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/Variablen/Kopien")
file(WRITE "${WORK}/Variablen/NuggetList.txt" "DamageNugget\r\nProjectileNugget\r\n")
file(WRITE "${WORK}/sauber.ini" "; Kopf\r\n#define K 5\r\nObject A\r\n  BuildCost = K\r\n")

function(expect_exit code file)
  execute_process(
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${PROGRAM}" --pruefen "${file}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL "${code}")
    message(FATAL_ERROR "--pruefen ${file}: exit ${result}, expected ${code}\n${out}\n${err}")
  endif()
endfunction()

expect_exit(0 sauber.ini)
expect_exit(1 "${FIXTURES}/notes_every_kind.ini")
expect_exit(2 fehlt.ini)
# An empty file is no data file: a build script must not pass it.
file(WRITE "${WORK}/leer.ini" "")
expect_exit(2 leer.ini)

file(READ "${WORK}/Variablen/Hinweise.txt" notes)
if(NOT notes MATCHES "^# 13 Hinweise zu ")
  message(FATAL_ERROR "Hinweise.txt does not start with the heading:\n${notes}")
endif()
file(REMOVE_RECURSE "${WORK}")
