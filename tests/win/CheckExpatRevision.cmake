# Checks that the DLL's expat is the Linux build's: the record scripts/windows/build-expat.sh
# leaves beside the expat install against the installed libexpat1-dev.
#   cmake -DRECORD=.../expat-revision.txt -P CheckExpatRevision.cmake
# Fails when the revisions differ although the Linux one's source could be fetched, and when
# libexpat1-dev changed since the expat build (run the build again). A difference forced by a
# source the machine cannot fetch passes with a warning.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${RECORD}")
    message(FATAL_ERROR "no expat revision record ${RECORD}: expat was not built by "
                        "scripts/windows/build-expat.sh")
endif()
file(STRINGS "${RECORD}" lines)
foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z_]+)=(.*)$")
        set(rec_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
foreach(key built linux linux_source)
    if(NOT DEFINED rec_${key})
        message(FATAL_ERROR "${RECORD} has no ${key}= line")
    endif()
endforeach()

execute_process(COMMAND dpkg-query -W -f=\${Version} libexpat1-dev
                OUTPUT_VARIABLE installed RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR installed STREQUAL "")
    message(FATAL_ERROR "libexpat1-dev is not installed, so the Linux expat is unknown")
endif()

if(NOT installed STREQUAL rec_linux)
    message(FATAL_ERROR "libexpat1-dev is ${installed} now, the DLL's expat (${rec_built}) was "
                        "chosen for ${rec_linux}: build it again with scripts/windows/build-expat.sh")
endif()
if(NOT rec_built STREQUAL rec_linux)
    if(rec_linux_source STREQUAL "unavailable")
        message(WARNING "the DLL carries expat ${rec_built}, the Linux library ${rec_linux}, "
                        "whose source this machine could not fetch")
    else()
        message(FATAL_ERROR "the DLL carries expat ${rec_built}, the Linux library ${rec_linux}")
    endif()
else()
    message(STATUS "the DLL and the Linux library both carry expat ${rec_built}")
endif()
