/* The code and the constant data that every start of a short command runs, `get` above all,
 * placed together: the code ahead of the rest of the program's, the constants after the rest of
 * its constants. Each first touch of a page of the program costs a page fault, and the kernel
 * then maps up to sixteen pages around it, which it unmaps again at exit; spread over the whole
 * program, the start of `get` mapped about 440 KB of code, gathered here about 250 KB.
 *
 * Whole objects are named: the C library's start and the compiler's, the program's own objects
 * that `get` runs (as CMake archives them), and the C++ library's that every start calls into.
 * Only the placement changes: the sections keep their flags, so the code stays in the
 * executable segment and the constants in the read-only one, and a name that matches no object
 * moves nothing. */
SECTIONS
{
  .text.start_path :
  {
    *crt1.o(.text .text.*)
    *crtbeginS.o(.text .text.*)
    *main.cpp.o(.text .text.*)
    *libvorlen_cli.a:cmd_get.cpp.o(.text .text.*)
    *libvorlen_cli.a:fd_stream.cpp.o(.text .text.*)
    *libvorlen_core.a:category.cpp.o(.text .text.*)
    *libvorlen_core.a:app_state.cpp.o(.text .text.*)
    *libvorlen_core.a:number_range.cpp.o(.text .text.*)
    *libvorlen_core.a:paths.cpp.o(.text .text.*)
    *libvorlen_core.a:file_io.cpp.o(.text .text.*)
    *libvorlen_core.a:utf8.cpp.o(.text .text.*)
    *libvorlen_core.a:vector_width.cpp.o(.text .text.*)
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text .text.*)
    *libstdc++.a:system_error.o(.text .text.*)
    *libstdc++.a:guard.o(.text .text.*)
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
