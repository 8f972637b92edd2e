# numsieve_filter_plugin(target): makes a MODULE library a filter plug-in that the host can load
# several times as separate instances: no soname, only the marked entries visible, the symbols
# of linked static libraries kept local, and no GNU unique symbols (they would tie every copy
# to one instance and keep it from unloading). The host is not linked with -rdynamic, so a
# library never binds to the host's own symbols.
function(numsieve_filter_plugin target)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        NO_SONAME ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
