# A tree that builds the test programs to run them, not to measure them, may compile their own
# sources at a lower optimisation level: TOVARU_TEST_PROGRAM_OPTIMISATION=-O1 makes those compiles
# about a third cheaper. The test command sets it in every tree whose test programs it builds but
# the ThreadSanitizer one (the Release tree's benchmarks are programs of their own and keep the
# tree's level). The plug-in's and Zolvadeck's code and our host, which are what the tests test,
# keep the tree's own level, and so does the framework copy that Zolvadeck links; only in a tree
# without Zolvadeck (the Windows one) does that copy, which then serves only our host and the test
# programs, compile at this level too. Empty (the default) changes nothing.
set(TOVARU_TEST_PROGRAM_OPTIMISATION "" CACHE STRING
  "Optimisation flag of the test programs' own sources and the host's framework copy (empty: the tree's own)")

add_library(tovaru_test_program_optimisation INTERFACE)
if(TOVARU_TEST_PROGRAM_OPTIMISATION)
  target_compile_options(tovaru_test_program_optimisation INTERFACE ${TOVARU_TEST_PROGRAM_OPTIMISATION})
endif()

# tovaru_compile_as_test_program(<target>): call it after the target's other links. Compile options
# come in link order and the framework's own -O3 appears once, so this flag comes after it and wins.
function(tovaru_compile_as_test_program target)
  target_link_libraries(${target} PRIVATE tovaru_test_program_optimisation)
endfunction()
