/* The code and the constant data that the start of a short command runs, `get` above all, then
 * `list`, placed together: the code ahead of the rest of the program's, the constants beside the
 * tables the loader reads. Each first touch of a page of the program costs a page fault, and the
 * kernel then maps up to sixteen pages around it (64 KB), which it unmaps again at exit. Spread
 * over the whole program, the start of `get` mapped about 440 KB of code, gathered here one such
 * window; `list` touched nine windows of ten, here six.
 *
 * The program is compiled with one section per function, so that single functions of large
 * objects can be named. Names are matched up to their parameters. For the program's own
 * functions with external linkage, the build test build.start_path_placed fails when a name
 * matches no function of these sections, so that a rename shows; functions of one file, special
 * members and templates may be inlined away in some builds and are not checked.
 *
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
    /* What get runs out of the large objects: loading defaults.json (state/app_state.cpp), its
     * folder (paths/paths.cpp), reading it and writing the answer (paths/file_io.cpp), and the
     * inline functions and templates whose kept copy may come from any object. */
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
    *(.text._ZN6vorlen12_GLOBAL__N_127read_existing_defaults_file*)
    *(.text._ZN6vorlen8AppStateC2EOS0_)
    *(.text._ZN6vorlen8AppStateD2Ev)
    *(.text._ZN6vorlen11CommandTextD2Ev)
    *(.text._ZN8nlohmann*6detail5lexer*)
    *(.text._ZNSt6vectorIbSaIbEE13_M_insert_aux*)
    *(.text._ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9push_backEc)
    *(.text._ZNKSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE7compareEPKc*)
    *(.text._ZNSt6vectorINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESaIS5_EED2Ev)
    /* The C++ library's objects every start calls into, then the rest of the large objects. */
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
  /* What `list` runs beyond that: the command, detection (the scan of desktop entries, the PATH
   * search, the options of each category), and the saved defaults it marks. */
  .text.list_path :
  {
    *libvorlen_cli.a:cli.cpp.o(.text .text.*)
    *libvorlen_cli.a:cmd_list.cpp.o(.text .text.*)
    *libvorlen_core.a:installed.cpp.o(.text .text.*)
    *libvorlen_core.a:category_options.cpp.o(.text .text.*)
    *libvorlen_core.a:desktop_entry.cpp.o(.text .text.*)
    *libvorlen_core.a:path_search.cpp.o(.text .text.*)
    *libvorlen_core.a:line_starts.cpp.o(.text .text.*)
    *libvorlen_core.a:entry_text.cpp.o(.text .text.*)
    *libvorlen_core.a:type_set.cpp.o(.text .text.*)
    *libvorlen_core.a:program_entry.cpp.o(.text .text.*)
    *libvorlen_core.a:mime_types.cpp.o(.text .text.*)
    *libvorlen_core.a:mime_aliases.cpp.o(.text .text.*)
    *libvorlen_core.a:mime_precedence.cpp.o(.text .text.*)
    *libvorlen_core.a:unicode.cpp.o(.text .text.*)
    *libvorlen_core.a:lang.cpp.o(.text .text.*)
    *libvorlen_core.a:batched_close.cpp.o(.text .text.*)
    *libvorlen_core.a:folder_listing.cpp.o(.text .text.*)
    *libvorlen_core.a:local_file_system.cpp.o(.text .text.*)
    *libstdc++.a:hashtable_c++0x.o(.text .text.*)
    *libstdc++.a:hash_bytes.o(.text .text.*)
    *libstdc++.a:new_opv.o(.text .text.*)
    *libstdc++.a:del_opv.o(.text .text.*)
    *libstdc++.a:new_opnt.o(.text .text.*)
    /* The user's saved defaults, which list marks (apply/apply.cpp, apply/mimeapps.cpp), and the
     * C++ library's hash tables, whose kept copies may come from any object. */
    *(.text._ZN6vorlen17read_own_defaults*)
    *(.text._ZN6vorlen17own_mimeapps_path*)
    *(.text._ZNSt10_Hashtable*)
    *(.text._ZNSt8__detail9_Map_base*)
  }
}
INSERT AFTER .text.start_path;

/* The constants go into the first read-only segment, after the dynamic symbols and relocations
 * that the loader reads at every start (and so has already faulted in), before the code. The
 * segment stays read-only: it ends where the linker aligns the executable one. */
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
INSERT AFTER .relr.dyn;
