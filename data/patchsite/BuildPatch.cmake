# Builds the sample patch site (cmake -P): the patch archive, the version list naming its size and digest, the
# server list, the launch page, the nginx configuration and the installation's Update.ini. The patch carries the
# login layout with the notice of notice.txt in the colour NOTICE_COLOUR. @SITE@, @PORT@ and @LINE_PORT@ stay for
# tools/patchsite.sh, which knows the ports only when it starts the site.
#   -DSOURCE=<data/patchsite> -DLAYOUT=<Login.layout> -DOUT=<site build folder>
#   -DFROM_VERSION=<installed> -DVERSION=<patched> -DNOTICE_COLOUR=<AARRGGBB>
cmake_policy(VERSION 3.25)
foreach(required SOURCE LAYOUT OUT FROM_VERSION VERSION NOTICE_COLOUR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "BuildPatch.cmake needs -D${required}=...")
    endif()
endforeach()

set(stage ${OUT}/stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/media/gui/layouts ${OUT}/site)

# The patched login layout: the notice window keeps its place, its text and colour change.
file(READ ${LAYOUT} layout)
file(STRINGS ${SOURCE}/notice.txt notice LIMIT_COUNT 1 ENCODING UTF-8)
set(colours "tl:${NOTICE_COLOUR} tr:${NOTICE_COLOUR} bl:${NOTICE_COLOUR} br:${NOTICE_COLOUR}")
set(before "${layout}")
string(REGEX REPLACE
    "(name=\"Login/Notice\">[ \t\r\n]*<Property name=\"Text\" value=\")[^\"]*(\" />[ \t\r\n]*<Property name=\"TextColours\" value=\")[^\"]*"
    "\\1${notice}\\2${colours}" layout "${layout}")
if(layout STREQUAL before)
    message(FATAL_ERROR "${LAYOUT}: no notice window \"Login/Notice\" with Text and TextColours first")
endif()
file(WRITE ${stage}/media/gui/layouts/Login.layout "${layout}")

# A fixed time stamp keeps the archive the same from build to build.
set(archive ${OUT}/site/patch-${VERSION}.zip)
file(REMOVE ${archive})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip --mtime=2026-01-01 media
    WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot write ${archive}")
endif()
file(SIZE ${archive} size)
file(SHA256 ${archive} digest)

# The updater reads the version list line by line at CR LF.
file(WRITE ${OUT}/site/version.txt
    "[version+]\r\n${VERSION}=${size}/@SITE@/patch-${VERSION}.zip\r\n[sha256]\r\n${VERSION}=${digest}\r\n")

foreach(template server.cfg Update.ini)
    file(READ ${SOURCE}/${template}.in text)
    string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
    string(REPLACE "@FROM_VERSION@" "${FROM_VERSION}" text "${text}")
    if(template STREQUAL "Update.ini")
        file(WRITE ${OUT}/${template} "${text}")
    else()
        file(WRITE ${OUT}/site/${template} "${text}")
    endif()
endforeach()
file(COPY ${SOURCE}/launch.html DESTINATION ${OUT}/site)
file(COPY ${SOURCE}/nginx.conf DESTINATION ${OUT})
file(REMOVE_RECURSE ${stage})
