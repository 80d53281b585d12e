# Fails when a source includes a layer above its own. Run at build time by the
# target layer_check: cmake -DSRC=<src folder> -P CheckLayers.cmake
#
# Each folder of src/ is one library. A file may include headers of its own
# folder by their bare name and headers of the layers it builds on as
# "layer/Header.h"; anything else in quotes must not name a folder of src/.

cmake_minimum_required(VERSION 3.25)

set(allowed_core "")
set(allowed_platform "core")
set(allowed_imaging "core")
set(allowed_codecs "core;platform;imaging")
set(allowed_views "core;imaging;codecs")
set(allowed_ui "core;platform;imaging;codecs;views")
set(allowed_organize "core;platform")
set(allowed_documents "core;platform;imaging;codecs;views;ui")
set(allowed_help "core;platform;imaging;codecs;views;ui")
set(allowed_picture "core;platform;imaging;codecs;views;ui")
set(allowed_media "core;platform;imaging;codecs;views;ui")
set(allowed_albums "core;platform;imaging;codecs;views;ui")
set(allowed_slideshow "core;platform;imaging;codecs;views;ui;media")
set(allowed_shell "core;platform;imaging;codecs;views;ui;organize;documents;help;picture;media;albums;slideshow")
set(allowed_batch "core;platform;imaging;codecs;organize")
set(layers core platform imaging codecs views ui organize documents help picture media albums slideshow shell batch)

set(problems "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
            if(header MATCHES "^([A-Za-z_]+)/")
                set(target "${CMAKE_MATCH_1}")
                if(target IN_LIST layers AND NOT target STREQUAL layer AND NOT target IN_LIST allowed_${layer})
                    file(RELATIVE_PATH shown "${SRC}" "${source}")
                    string(APPEND problems "  ${shown}: ${layer} must not include ${header}\n")
                endif()
            elseif(NOT EXISTS "${SRC}/${layer}/${header}")
                # A bare name from another folder would hide which layer it is.
                foreach(other IN LISTS layers)
                    if(EXISTS "${SRC}/${other}/${header}" AND NOT other STREQUAL layer)
                        file(RELATIVE_PATH shown "${SRC}" "${source}")
                        string(APPEND problems "  ${shown}: include \"${header}\" as \"${other}/${header}\"\n")
                    endif()
                endforeach()
            endif()
        endforeach()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "Layering broken (a library may only include those below it):\n${problems}")
endif()
