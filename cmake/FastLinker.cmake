# Linux trees link with LLVM's linker where the compiler can use it: it links our test programs
# and the plug-in several times faster than the GNU linker, which matters most in the sanitizer
# trees, whose programs carry large instrumented objects. Without it (or with a compiler that
# does not accept it) the default linker is used. A cross build keeps its toolchain's linker.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TOVARU_LINKER_LLD_WORKS)
  if(TOVARU_LINKER_LLD_WORKS)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
