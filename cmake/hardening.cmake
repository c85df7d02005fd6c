# Hardening of the built program, as Debian builds its packages: fortified libc
# calls, the stack protector, relocations read-only and bound at start
# (RELRO, now) and a position-independent executable. Sanitizer builds go
# without: the sanitizers do the same checks their own way, and fortified calls
# hide accesses from them.
option(TRAPDOOR_HARDEN "Build with fortify, stack protector, RELRO/now and PIE" ON)
if(TRAPDOOR_HARDEN AND NOT TRAPDOOR_SANITIZE)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES C CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection)
    # Fortify needs the optimiser; a debug build would only warn.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
