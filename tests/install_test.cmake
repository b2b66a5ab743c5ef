# Installs the build into a temporary prefix and checks what a desktop needs:
# the program, its template and sample data, a valid menu entry and the icon.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/brumlok-searcher
          share/brumlok-searcher/Beispieldaten.ini
          share/brumlok-searcher/Variablen/NuggetList.txt
          share/brumlok-searcher/Variablen/Optimieren.txt
          share/brumlok-searcher/Variablen/Einstellungen.txt
          share/applications/brumlok-searcher.desktop
          share/icons/hicolor/scalable/apps/brumlok-searcher.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/brumlok-searcher.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc} ${out}")
endif()
file(READ "${PREFIX}/share/applications/brumlok-searcher.desktop" entry)
if(NOT entry MATCHES "\nExec=brumlok-searcher\n" OR NOT entry MATCHES "\nIcon=brumlok-searcher\n")
  message(FATAL_ERROR "the menu entry does not start the installed program with its icon")
endif()
