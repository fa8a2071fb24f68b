# Fails when a program or library named loads or links Qt Widgets: the
# libraries without widgets (views, report) and the command line built on
# them must stay usable where no widget library is installed.
#   FILES: programs to read with ldd (what they load when run);
#   LINKED: for each target, "target=lib,lib,..." with everything it links,
#   directly or through the libraries it links (the linker may drop an
#   unused library, so what a program loads does not say all).
# cmake -DFILES=a;b "-DLINKED=t=x,y;u=z" -P NoWidgets.cmake
find_program(LDD ldd REQUIRED)
foreach(file IN LISTS FILES)
    execute_process(COMMAND ${LDD} ${file} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "ldd could not read ${file}")
    endif()
    # A program that loads no Qt at all would pass for the wrong reason.
    if(NOT libraries MATCHES "libQt6Core")
        message(FATAL_ERROR "${file} does not load Qt Core; the check reads nothing")
    endif()
    if(libraries MATCHES "libQt6Widgets")
        message(FATAL_ERROR "${file} loads Qt Widgets")
    endif()
    message(STATUS "${file} loads no Qt Widgets")
endforeach()
foreach(entry IN LISTS LINKED)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 linked)
    if(NOT linked MATCHES "Qt6::Core")
        message(FATAL_ERROR "${target} links no Qt Core; the check reads nothing")
    endif()
    if(linked MATCHES "Qt6::Widgets|calvora_platform")
        message(FATAL_ERROR "${target} links Qt Widgets: ${linked}")
    endif()
    message(STATUS "${target} links no Qt Widgets")
endforeach()
