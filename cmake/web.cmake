# The browser build (emcmake cmake ... -DTRAPDOOR_WEB_PREFIX=DIR): the same
# targets as the desktop build's packages, made from the libraries that
# scripts/web_prefix.sh builds for wasm into DIR. Use ./web, which does it all.
set(TRAPDOOR_WEB_PREFIX "" CACHE PATH "The wasm libraries' prefix (scripts/web_prefix.sh prints it)")
if(NOT EXISTS "${TRAPDOOR_WEB_PREFIX}/.complete")
    message(FATAL_ERROR "TRAPDOOR_WEB_PREFIX=${TRAPDOOR_WEB_PREFIX} is not a built library prefix; "
                        "scripts/web_prefix.sh builds one and prints its path")
endif()
set(web_include "${TRAPDOOR_WEB_PREFIX}/include")
set(web_lib "${TRAPDOOR_WEB_PREFIX}/lib")

function(trapdoor_web_library name)  # trapdoor_web_library(TARGET INCLUDES... LIBS lib...)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDES;LIBS;OPTIONS")
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
                                             INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

trapdoor_web_library(SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
trapdoor_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_include})
trapdoor_web_library(glm::glm INCLUDES ${web_include})
# The desktop links the system's stb library for what the tests write; here one file of our own.
add_library(web_stb_write STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb_image_write.c)
target_include_directories(web_stb_write PRIVATE ${web_include}/stb)
trapdoor_web_library(PkgConfig::STB INCLUDES ${web_include} ${web_include}/stb LIBS web_stb_write)
trapdoor_web_library(PkgConfig::VORBISFILE INCLUDES ${web_include}
                     LIBS ${web_lib}/libvorbisfile.a ${web_lib}/libvorbis.a ${web_lib}/libogg.a)
trapdoor_web_library(PkgConfig::UTF8PROC INCLUDES ${web_include} LIBS ${web_lib}/libutf8proc.a)
trapdoor_web_library(Freetype::Freetype INCLUDES ${web_include}/freetype2 LIBS ${web_lib}/libfreetype.a)
trapdoor_web_library(PkgConfig::HARFBUZZ INCLUDES ${web_include}/harfbuzz LIBS ${web_lib}/libharfbuzz.a)
trapdoor_web_library(SDL2::SDL2 INCLUDES ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
# Searched before the toolchain's own (older) SDL headers.
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_NO_SYSTEM TRUE)
# WebGL2 and WebAudio come with the browser: no GL loader, and the toolchain's own OpenAL.
trapdoor_web_library(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
trapdoor_web_library(OpenAL::OpenAL OPTIONS -lopenal)
set(GTest_DIR "${web_lib}/cmake/GTest" CACHE PATH "" FORCE)

# The toolchain's C++ library keeps coroutines under std::experimental.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_definitions(TRAPDOOR_WEB=1)
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4194304)
# The toolchain throws but, by default, cannot catch: a stored file the JSON
# library refuses (a number where a name belongs) would end the game in the
# browser where the desktop reads it as broken and goes on. Catching on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# trapdoor_web_page(TARGET): the game as a page: TARGET.html, .js, .wasm and
# .data (the content folder, fetched with a loading bar). The game's loop
# waits between frames as on the desktop; ASYNCIFY lets those waits give the
# browser its turn.
function(trapdoor_web_page target)
    set(shell ${CMAKE_SOURCE_DIR}/platform/web/shell.html)
    set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS ${shell})
    target_link_options(${target} PRIVATE
        -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sENVIRONMENT=web -sEXIT_RUNTIME=0
        -sFORCE_FILESYSTEM=1 -lidbfs.js
        "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
        "SHELL:--shell-file ${shell}" -sMINIFY_HTML=0
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content" "SHELL:--exclude-file *README.md")
    # The content is packed at link time: a changed picture or sound relinks the page.
    file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content})
endfunction()

# trapdoor_node_tests(TARGET): a test program run by node, with the machine's files.
function(trapdoor_node_tests target)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()
# Test programs run under node; Debian's node 20 needs its own fetch off for them.
find_program(TRAPDOOR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TRAPDOOR_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
