# Installs the build into a scratch prefix and checks that the program, its
# desktop entry, an icon at every theme size and the SQLite extension are there.
# cmake -DBUILD_DIR=... -DPREFIX=... -DEXTENSION=lib/velmora/velmora_turkce.so -P checkinstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(expected bin/velmora share/applications/velmora.desktop
    share/applications/velmora-kilavuz.desktop share/velmora/kilavuz/index.html
    share/velmora/kilavuz/resimler/main_window.png ${EXTENSION})
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/velmora.png)
endforeach()
foreach(f ${expected})
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(READ ${PREFIX}/share/applications/velmora.desktop entry)
if(NOT entry MATCHES "Name=Velmora Öğrenci Bilgi Programı" OR NOT entry MATCHES "Categories=Education;")
    message(FATAL_ERROR "desktop entry without its name or category")
endif()
file(REMOVE_RECURSE ${PREFIX})
