/* The code and the constant data that every start of a short command runs, `get` above all,
 * placed together: the code ahead of the rest of the program's, the constants after the rest of
 * its constants. Each first touch of a page of the program costs a page fault, and the kernel
 * then maps up to sixteen pages around it (64 KB), which it unmaps again at exit; spread over the
 * whole program, the start of `get` mapped about 440 KB of code, gathered here one such window.
 *
 * The code comes in three parts:
 *  - The C library's closing function (.fini, which the loader calls at exit), then the small
 *    objects that `get` runs whole: the C library's and the compiler's start files, main.cpp.o,
 *    cmd_get, fd_stream, category, utf8, vector_width.
 *  - The functions `get` runs out of the large objects (the program is compiled with one section
 *    per function): reading defaults.json, its folders, reading a whole file, and the inline
 *    functions and templates whose kept copy may come from any object, such as AppState's
 *    destructor and nlohmann's lexer. Names are matched up to their parameters; for the
 *    functions other files call, the build test build.start_path_placed fails when a name
 *    matches none, so that a rename shows.
 *  - The rest of those large objects, and the C++ library's objects every start calls into.
 * Only the placement changes: the sections keep their flags, so the code stays in the
 * executable segment and the constants in the read-only one, and a pattern that matches nothing
 * moves nothing. */
SECTIONS
{
  .text.start_path :
  {
    KEEP (*(SORT_NONE(.fini)))
    *crt1.o(.text .text.*)
    *crtbeginS.o(.text .text.*)
    *main.cpp.o(.text .text.*)
    *libvorlen_cli.a:cmd_get.cpp.o(.text .text.*)
    *libvorlen_cli.a:fd_stream.cpp.o(.text .text.*)
    *libvorlen_core.a:category.cpp.o(.text .text.*)
    *libvorlen_core.a:utf8.cpp.o(.text .text.*)
    *libvorlen_core.a:vector_width.cpp.o(.text .text.*)
    /* Functions that other files call, out of line in every build: build.start_path_placed
     * checks that each name matches one. Loading defaults.json (state/app_state.cpp), its
     * folder (paths/paths.cpp), reading it and writing the answer (paths/file_io.cpp). */
    *(.text._ZN6vorlen8AppState4load*)
    *(.text._ZN6vorlen19parse_defaults_json*)
    *(.text._ZN6vorlen22is_beyond_double_range*)
    *(.text._ZN6vorlen8AppState6choice*)
    *(.text._ZNK6vorlen8AppState6choice*)
    *(.text._ZNK6vorlen8AppState9effective*)
    *(.text._ZN6vorlen11config_home*)
    *(.text._ZN6vorlen14app_config_dir*)
    *(.text._ZN6vorlen18defaults_json_path*)
    *(.text._ZN6vorlen9join_path*)
    *(.text._ZN6vorlen15read_whole_file*)
    *(.text._ZN6vorlen9write_all*)
    /* end of the checked names */
    /* Functions of one file, special members and templates, which the compiler may also have
     * inlined everywhere: nlohmann's lexer, AppState's destructor and move, and the C++
     * library's, whose kept copy may come from any object. */
    *(.text._ZN6vorlen12_GLOBAL__N_127read_existing_defaults_file*)
    *(.text._ZN6vorlen8AppStateC2EOS0_)
    *(.text._ZN6vorlen8AppStateD2Ev)
    *(.text._ZN6vorlen11CommandTextD2Ev)
    *(.text._ZN8nlohmann*6detail5lexer*)
    *(.text._ZNSt6vectorIbSaIbEE13_M_insert_aux*)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9push_backEc)
    *(.text._ZNKSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE7compareEPKc*)
    *(.text._ZNSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS5_EED2Ev)
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text .text.*)
    *libstdc++.a:system_error.o(.text .text.*)
    *libstdc++.a:guard.o(.text .text.*)
    *libvorlen_core.a:app_state.cpp.o(.text .text.*)
    *libvorlen_core.a:paths.cpp.o(.text .text.*)
    *libvorlen_core.a:file_io.cpp.o(.text .text.*)
    *libvorlen_core.a:number_range.cpp.o(.text .text.*)
  }
}
INSERT BEFORE .text;

SECTIONS
{
  .rodata.start_path :
  {
    *main.cpp.o(.rodata .rodata.*)
    *libvorlen_cli.a:cmd_get.cpp.o(.rodata .rodata.*)
    *libvorlen_cli.a:fd_stream.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:category.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:app_state.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:number_range.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:paths.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:file_io.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:utf8.cpp.o(.rodata .rodata.*)
    *libvorlen_core.a:vector_width.cpp.o(.rodata .rodata.*)
  }
}
INSERT AFTER .rodata;
