# Debian ships GoogleTest's libraries for Linux only; a cross build compiles them from the
# sources Debian ships (package googletest) (they name themselves GTest::gtest and GTest::gtest_main).
set(TOVARU_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOVARU_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
